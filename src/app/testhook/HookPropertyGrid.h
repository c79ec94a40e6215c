#pragma once

#include <wx/string.h>

#include <vector>

// The hook's requests on a property grid (the property panel's pages): the
// first grid at or below the window that the first argument names (as
// FindHookWindow reads it; "pane:Properties" gives the loop page's grid).
// A row is named by its full name ("controlrate", "modelcv.deadtime").
//
//   property <window> <row>         the row's text, "1" or "0" for its
//                                   modified mark (drawn bold), and its
//                                   "Min" and "Max", tab-separated
//   setproperty <window> <row> <t>  types <t> into the row and commits it, as
//                                   a user does: the grid checks it against
//                                   the row's limits (a refused value opens
//                                   the grid's message box), marks the row
//                                   and sends its change events
wxString PropertyRowTexts(const std::vector<wxString>& args);
wxString SetPropertyRow(const std::vector<wxString>& args);
