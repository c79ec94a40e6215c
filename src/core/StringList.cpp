/*
 * Joins and splits lists through wxWidgets, with one separator and escape for both directions.
 */
#include "core/StringList.h"

namespace
{
constexpr wxChar kSeparator = '|';
constexpr wxChar kEscape = '\\';
}

wxString JoinStringList(const wxArrayString& items)
{
    return wxJoin(items, kSeparator, kEscape);
}

wxArrayString SplitStringList(const wxString& text)
{
    return wxSplit(text, kSeparator, kEscape);
}
