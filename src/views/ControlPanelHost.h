#pragma once

#include <wx/any.h>
#include <wx/string.h>

class ControllerMPC;

// What the control panel needs of the application around it: the loop the
// project tree has selected, the write of a loop's request or value through
// the output group of the loop's application, and the installation's
// simulation mode. The application shell implements it (the main frame with
// the active application's signal tree); the panel keeps a reference for its
// whole life. GUI thread only.
class ControlPanelHost
{
public:
    virtual ~ControlPanelHost() = default;

    // The loop selected in the project tree; null when none is.
    virtual ControllerMPC* GetSelectedLoop() = 0;

    // Writes `value` to the tag of `role` in the output group of the loop's
    // application (the signal tree's SetTagValue with the loop's number); the
    // group's worker then writes it to the server. False when the loop has no
    // output group or the group no such tag, so nothing will be written.
    virtual bool WriteLoopSignal(ControllerMPC& loop, const wxAny& value, const wxString& role) = 0;

    // The installation runs on the simulator: only then may the operator
    // switch modes and apply values from the panel.
    virtual bool IsSimulationMode() const = 0;

    // Whether the loop's application has a server to read its signals from;
    // a new application has none until the user chooses one.
    virtual bool HasServer(const ControllerMPC& /*loop*/) const { return true; }
};
