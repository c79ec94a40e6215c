#pragma once

#include <wx/string.h>

#include <vector>

// The hook's requests on what a page shows, each with the window first (as
// FindHookWindow reads it):
//
//   reach <page> <control>   the window of that name or label on the page:
//                            scrolls the page, when it scrolls, as a user
//                            would to bring the control into view, then
//                            answers the control's "x y width height" on the
//                            screen and, tab-separated, the part of the page
//                            that its windows leave on view (the page's
//                            rectangle cut by every window around it)
//   axes <window>            the ranges the first plot at or below the window
//                            shows: "x-from x-to y-from y-to"
//   tracemenu <page> <row> <entry>
//                            the entry of a trending page's list menu on that
//                            row (-1: on no row), as when chosen
//   pointer <window> <x> <y> moves the desktop's mouse pointer to that point
//                            of the window's client area, as a user's hand
//   click <window> <x> <y>   the same, then a click of the left button
//   tooltip <window>         the tooltip the window shows now
//   selection <window>       the selected row of its list, -1 for none
wxString ReachControl(const std::vector<wxString>& args);
wxString PlotAxes(const std::vector<wxString>& args);
wxString ChooseTraceListEntry(const std::vector<wxString>& args);
wxString MovePointer(const std::vector<wxString>& args, bool click);
wxString ToolTipOf(const std::vector<wxString>& args);
wxString SelectedRow(const std::vector<wxString>& args);
