#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// String lists kept in one settings value: the items joined with "|", a "|"
// inside an item escaped as "\|". A trailing "|" means an empty last item and
// an empty text means no items.
wxString JoinStringList(const wxArrayString& items);
wxArrayString SplitStringList(const wxString& text);
