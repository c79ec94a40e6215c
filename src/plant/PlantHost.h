#pragma once

#include <wx/any.h>
#include <wx/string.h>

#include "controller/LoopHost.h"

class Controller;
class ControllerMPC;
class Filter;
class Prompter;
class TickSource;

// What an application's process diagram needs of the application around it:
// what each of its loops needs as its LoopHost (the value store, the signal
// tree's output write, the way to ask the user), the main frame's loop items
// and the application's trending pages. The diagram itself receives the
// loops' script events, so the script event is not part of this interface.
//
// The application book implements it; every call but SetTagValue comes from
// the GUI thread.
class PlantHost
{
public:
    virtual ~PlantHost() = default;

    // ---- What every loop of the diagram reaches through its LoopHost ----
    // The application's value store; it outlives every loop of the diagram.
    virtual Filter* GetFilter() = 0;
    // The signal tree's output write (see LoopHost::SetTagValue); called from
    // a loop's control thread.
    virtual bool SetTagValue(const wxAny& value, int loop, const wxString& role) = 0;
    // See LoopHost::SendTagValue; GUI thread.
    virtual bool SendTagValue(const wxAny& value, int loop, const wxString& role)
    {
        return SetTagValue(value, loop, role);
    }
    // See LoopHost::GetOutputReach and LoopHost::WithdrawTagValue; called
    // from a loop's control thread.
    virtual OutputReach GetOutputReach(int /*loop*/, const wxString& /*role*/) { return OutputReach::Written; }
    virtual void WithdrawTagValue(int /*loop*/, const wxString& /*role*/) {}
    // See LoopHost::HasServer; called from a loop's control thread.
    virtual bool HasServer() { return true; }
    // See LoopHost::GetConnectionCount; called from a loop's control thread.
    virtual unsigned GetConnectionCount(int /*loop*/) { return 0; }
    virtual Prompter& GetPrompter() = 0;
    // The application's name for its loops' lines (LoopHost::GetApplicationName);
    // any thread.
    virtual wxString GetLoopApplicationName() { return wxString(); }
    // Shows or hides a row of the loop's property page; GUI thread.
    virtual void ShowPropertyRow(const wxString& /*name*/, bool /*show*/) {}
    // The clock and waits of the loops' control threads.
    virtual TickSource& GetLoopTicks();

    // ---- The main frame's loop items ----
    // The controller of the selected loop item; null when none is selected.
    virtual ControllerMPC* GetSelectedController() = 0;
    // Selects the loop item of this controller among the application's
    // items; false when there is none (also for null).
    virtual bool SelectController(Controller* controller) = 0;
    // Removes the controller's loop item under the application's item.
    virtual bool RemoveLoopItem(Controller* controller) = 0;
    // Sets the loop item's label to the controller's long title.
    virtual bool UpdateLoopItemText(Controller* controller) = 0;

    // ---- The application's trending pages ("QVL" followed by the loop number) ----
    // A loop that starts after it was held back for a taken number gets its page.
    virtual void AddLoopPage(const wxString& label, ControllerMPC* loop) = 0;
    virtual void DeleteLoopPage(const wxString& label) = 0;
    virtual void RenameLoopPage(const wxString& oldLabel, const wxString& newLabel) = 0;
};
