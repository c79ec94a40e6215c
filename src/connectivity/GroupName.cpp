#include "connectivity/GroupName.h"

#include <wx/intl.h>

#include <climits>

namespace {

bool IsAsciiDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int ParseGroupName(const wxString& name, wxString* freeName)
{
    // The leftmost place where "LP", one or more digits and "_" follow each
    // other: the digits are the whole run, as '_' is not a digit.
    for (size_t start = name.find("LP"); start != wxString::npos; start = name.find("LP", start + 1)) {
        size_t end = start + 2;
        while (end < name.length() && IsAsciiDigit(name[end]))
            ++end;
        if (end == start + 2 || end >= name.length() || name[end] != '_')
            continue;
        long long number = 0;
        bool fits = true;
        for (size_t i = start + 2; i < end && fits; ++i) {
            number = number * 10 + (name[i].GetValue() - '0');
            fits = number <= INT_MAX;
        }
        if (freeName)
            *freeName = name.Mid(end + 1);
        return fits ? static_cast<int>(number) : 1;
    }

    // Translated only when asked for: the lookup costs more than the parse.
    if (freeName)
        *freeName = _("Group name");
    return 1;
}

bool IsBeyondMaxLoops(int loop, unsigned maxLoops)
{
    return loop > 0 && static_cast<unsigned>(loop) > maxLoops;
}
