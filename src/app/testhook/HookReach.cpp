/*
 * Answers requests about what is on screen: where a control sits, what a plot, tooltip or list
 * shows now, and input through the pointer or a list's menu. Each request checks its argument
 * count, finds its window through FindHookWindow and returns a line made by HookOk or HookError;
 * nothing is kept between calls. The work is done before the answer, except that a list menu's
 * entry is queued for the event loop, so its "ok" means only that the entry was found.
 */
#include "app/testhook/HookReach.h"

#include "app/testhook/HookProtocol.h"
#include "app/testhook/HookWindows.h"
#include "plot/plotAxis.h"
#include "plot/plotBaseWindow.h"
#include "trending/ui/TrendingPanel.h"

#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <functional>

namespace
{
wxString RectText(const wxRect& rect)
{
    return wxString::Format("%d %d %d %d", rect.x, rect.y, rect.width, rect.height);
}

// The units to scroll to along one direction so that [start, start + size)
// of the virtual area lies within a view of `view` pixels, moving as little
// as possible from `current`.
int UnitsToShow(int current, int start, int size, int view, int pixelsPerUnit)
{
    // Zero units mean no scrolling in this direction, and would divide by zero below.
    if (pixelsPerUnit <= 0)
        return current;
    // Rounded up so that the far edge fits: start 500, size 30, view 400 and 10 pixels per unit
    // give 139 / 10 = 13, a view from 130 to 530.
    const int atLeast = (start + size - view + pixelsPerUnit - 1) / pixelsPerUnit;
    const int atMost = start / pixelsPerUnit;
    // The upper bound is applied last, so something larger than the view shows its start rather
    // than its end. With bounds 13 and 50, a current 0 becomes 13, 60 becomes 50 and 20 stays.
    return std::min(std::max(current, atLeast), atMost);
}

// What the windows around `window` leave on view of its client area (a
// scroll bar is not a view).
wxRect VisiblePart(wxWindow* window)
{
    wxRect visible(window->ClientToScreen(wxPoint(0, 0)), window->GetClientSize());
    for (wxWindow* around = window->GetParent(); around && !visible.IsEmpty(); around = around->GetParent())
    {
        // Both rectangles are in screen coordinates, so nested windows can be cut against each
        // other directly. The walk ends at the top-level window, whose own parent does not clip
        // it.
        visible.Intersect(wxRect(around->ClientToScreen(wxPoint(0, 0)), around->GetClientSize()));
        if (around->IsTopLevel())
            break;
    }
    return visible;
}

}

wxString ReachControl(const std::vector<wxString>& args)
{
    if (args.size() < 2)
        return HookError("missing arguments");
    wxWindow* page = FindHookWindow(args[0]);
    if (!page)
        return HookError("no window " + args[0]);
    // By name or label among the page's own windows: another page may hold
    // one of the same name.
    std::function<wxWindow*(wxWindow*)> find = [&](wxWindow* w) -> wxWindow* {
        if (w != page && (w->GetName() == args[1] || w->GetLabel() == args[1]))
            return w;
        // Dialogs owned by the page are children too, but do not lie on it, so they are skipped.
        for (wxWindow* child : w->GetChildren())
            if (wxWindow* found = child->IsTopLevel() ? nullptr : find(child))
                return found;
        return nullptr;
    };
    wxWindow* control = find(page);
    if (!control)
        return HookError("no window " + args[1] + " on " + args[0]);
    if (auto* scroller = dynamic_cast<wxScrollHelperBase*>(page))
    {
        int ppuX = 0;
        int ppuY = 0;
        scroller->GetScrollPixelsPerUnit(&ppuX, &ppuY);
        // The control may be nested several windows deep, so its place goes through screen
        // coordinates to the page's client area, then gets the current scroll offset added.
        const wxPoint at = scroller->CalcUnscrolledPosition(page->ScreenToClient(control->GetScreenPosition()));
        const wxSize size = control->GetSize();
        const wxSize view = page->GetClientSize();
        const wxPoint start = scroller->GetViewStart();
        scroller->Scroll(UnitsToShow(start.x, at.x, size.x, view.x, ppuX),
                         UnitsToShow(start.y, at.y, size.y, view.y, ppuY));
    }
    // Both rectangles are read after scrolling; a page that does not scroll gets here directly.
    return HookOk(RectText(control->GetScreenRect()) + "\t" + RectText(VisiblePart(page)));
}

wxString PlotAxes(const std::vector<wxString>& args)
{
    if (args.empty())
        return HookError("missing arguments");
    wxWindow* window = FindHookWindow(args[0]);
    if (!window)
        return HookError("no window " + args[0]);
    std::function<plotBaseWindow*(wxWindow*)> find = [&find](wxWindow* w) -> plotBaseWindow* {
        if (auto* plot = dynamic_cast<plotBaseWindow*>(w))
            return plot;
        for (wxWindow* child : w->GetChildren())
            if (plotBaseWindow* found = find(child))
                return found;
        return nullptr;
    };
    plotBaseWindow* plot = find(window);
    if (!plot || !plot->GetAxis(0) || !plot->GetAxis(1))
        return HookError("no plot");
    const plotAxis& x = *plot->GetAxis(0);
    const plotAxis& y = *plot->GetAxis(1);
    // FromCDouble writes a decimal point in every locale, so the reader can split and parse the
    // four numbers.
    return HookOk(wxString::FromCDouble(x.GetRangeMin()) + " " + wxString::FromCDouble(x.GetRangeMax()) + " " +
                  wxString::FromCDouble(y.GetRangeMin()) + " " + wxString::FromCDouble(y.GetRangeMax()));
}

wxString ChooseTraceListEntry(const std::vector<wxString>& args)
{
    if (args.size() < 3)
        return HookError("missing arguments");
    auto* page = dynamic_cast<TrendingPanel*>(FindHookWindow(args[0]));
    if (!page)
        return HookError("no trending page " + args[0]);
    long row = -1;
    if (!args[1].ToLong(&row) || row >= long(page->GetTraceList()->GetItemCount()))
        return HookError("no row " + args[1]);
    const wxDataViewItem item = row < 0 ? wxDataViewItem() : page->GetTraceList()->RowToItem(int(row));
    // This menu only turns the entry's label into its id and is destroyed on return.
    const std::unique_ptr<wxMenu> menu = page->BuildContextMenu(item);
    const int id = menu->FindItem(args[2]);
    if (id == wxNOT_FOUND)
        return HookError("no entry " + args[2]);
    const wxWeakRef<TrendingPanel> target(page);
    // The row number is carried over, not the item, so the item is looked up in the list as it is
    // when the command runs. A page destroyed meanwhile leaves the weak reference null.
    wxTheApp->CallAfter([target, row, id] {
        if (target)
            target->ChooseContextCommand(row < 0 ? wxDataViewItem() : target->GetTraceList()->RowToItem(int(row)), id);
    });
    return HookOk();
}

wxString MovePointer(const std::vector<wxString>& args, bool click)
{
    if (args.size() < 3)
        return HookError("missing arguments");
    wxWindow* window = FindHookWindow(args[0]);
    long x = 0;
    long y = 0;
    if (!window)
        return HookError("no window " + args[0]);
    if (!args[1].ToLong(&x) || !args[2].ToLong(&y))
        return HookError("not a point");
    // The simulator takes screen coordinates.
    const wxPoint at = window->ClientToScreen(wxPoint(int(x), int(y)));
    wxUIActionSimulator desktop;
    desktop.MouseMove(at);
    if (click)
        desktop.MouseClick();
    return HookOk();
}

wxString ToolTipOf(const std::vector<wxString>& args)
{
    if (args.empty())
        return HookError("missing arguments");
    wxWindow* window = FindHookWindow(args[0]);
    if (!window)
        return HookError("no window " + args[0]);
    // A data view keeps its rows' tips on the window that shows the rows.
    if (auto* view = dynamic_cast<wxDataViewCtrl*>(window))
        window = view->GetMainWindow();
    return HookOk(window->GetToolTipText());
}

wxString SelectedRow(const std::vector<wxString>& args)
{
    if (args.empty())
        return HookError("missing arguments");
    // FindRowList accepts null, so an unknown window also ends in "no list".
    wxDataViewListCtrl* list = FindRowList(FindHookWindow(args[0]));
    if (!list)
        return HookError("no list");
    return HookOk(wxString::Format("%d", list->GetSelectedRow()));
}
