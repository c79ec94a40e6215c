#pragma once

#include "controller/TickSource.h"

#include <wx/string.h>

class ControllerMPC;
class Filter;
class wxPropertyGrid;

// What the trending book and its pages need of the application that holds
// them. The application shell implements it; the book and every page keep
// the reference for their whole life, so the host must outlive the book (an
// application book that is the host destroys its pages first thing in its
// own destructor). All calls come from the GUI thread.
class TrendingHost
{
public:
    virtual ~TrendingHost() = default;

    // The application's value store; it outlives every page.
    virtual Filter* GetFilter() = 0;

    // The loop of that number as it exists now, or null. Pages ask on every
    // sampling pass and keep nothing, so a loop deleted on the diagram is
    // never reached through a stale pointer.
    virtual ControllerMPC* FindLoop(int number) = 0;

    // The property panel's "Trending" grid; null while there is no panel.
    virtual wxPropertyGrid* GetTrendingGrid() = 0;

    // Name the automatic logs, so that projects and applications keep theirs apart.
    virtual wxString GetProjectName() = 0;
    virtual wxString GetApplicationName() = 0;

    // What the pacing threads wait on; the steady clock unless a test drives time.
    virtual TickSource& GetPacingTicks() { return SteadyTicks(); }
};
