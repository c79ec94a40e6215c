#pragma once

#include "app/ProjectState.h"

#include <wx/string.h>
#include <wx/variant.h>

class ControllerMPC;
class PlantPanel;

// What the property panel's loop actions need of the main frame: the selected
// loop, the active application's diagram and trending pages, and the
// project's modified state and save. GUI thread only.
class LoopPropertyHost
{
public:
    virtual ~LoopPropertyHost() = default;

    // The controller of the selected loop item; null when none is selected.
    virtual ControllerMPC* GetSelectedLoop() = 0;
    // The active application's process diagram; null when no application is active.
    virtual PlantPanel* GetActiveDiagram() = 0;
    // Applies a committed change of the "Trending" page to the active
    // application's shown trending page; false when there is none or it did
    // not take the change.
    virtual bool SetTrendingPageProperty(const wxString& name, const wxVariant& value) = 0;
    virtual void SetModified(bool modified) = 0;
    // Saves the open project as the Save command does (a project without a
    // file asks for one) and answers how it went. A failed write is not
    // shown: its reason goes to `failure`, for the box the actions show.
    virtual SaveResult SaveProject(wxString& failure) = 0;
};
