#pragma once

#include <wx/string.h>

class ControllerMPC;
class Filter;

// What the signal tree's panel needs of its application and of the
// application's other pages. The panel sits low in the library order and may
// not know the application book, the diagram or the trending pages; the
// application book implements this and hands it to the panel. GUI thread only.
class OpcPanelHost
{
public:
    virtual ~OpcPanelHost() = default;

    // The application's value store; null while the application has none.
    virtual Filter* GetFilter() = 0;
    // The number of the diagram's loop blocks of that type ("QVL"); an empty
    // type counts every block.
    virtual int CountLoops(const wxString& type) = 0;
    // The model-predictive controller of the diagram's "QVL" loop with that
    // number, or null.
    virtual ControllerMPC* GetLoopController(int loop) = 0;
    // Clamps the plot range of every trace of `role` on the loop's trending
    // page (the page labelled "QVL" and the loop number) into minimum..maximum;
    // nothing when the loop has no trending page.
    virtual void ClampPlotRange(int loop, const wxString& role, double minimum, double maximum) = 0;
};
