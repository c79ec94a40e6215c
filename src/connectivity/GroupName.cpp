/*
 * Reads and builds group names that carry a loop number, such as "LP2_Pump" for loop 2 and free
 * name "Pump". FindLoopPattern is the one test of the form, so parsing, checking and building
 * agree.
 */
#include "connectivity/GroupName.h"

#include "core/GroupData.h"

#include <wx/intl.h>

#include <climits>

namespace {

bool IsAsciiDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// The leftmost place where "LP", one or more digits and "_" follow each
// other: the digits run from `digits` to `underscore`. False without one.
bool FindLoopPattern(const wxString& name, size_t& digits, size_t& underscore)
{
    // A failed match resumes one character on: in "LPLP3_x" the first "LP" has no digits, the
    // second matches.
    for (size_t start = name.find("LP"); start != wxString::npos; start = name.find("LP", start + 1)) {
        size_t end = start + 2;
        while (end < name.length() && IsAsciiDigit(name[end]))
            ++end;
        if (end == start + 2 || end >= name.length() || name[end] != '_')
            continue;
        digits = start + 2;
        underscore = end;
        return true;
    }
    return false;
}

} // namespace

int ParseGroupName(const wxString& name, wxString* freeName)
{
    size_t digits = 0;
    size_t underscore = 0;
    if (FindLoopPattern(name, digits, underscore)) {
        long long number = 0;
        bool fits = true;
        for (size_t i = digits; i < underscore && fits; ++i) {
            number = number * 10 + (name[i].GetValue() - '0');
            // Stops at the first value above INT_MAX, long before number itself could overflow;
            // the loop is then 1.
            fits = number <= INT_MAX;
        }
        if (freeName)
            *freeName = name.Mid(underscore + 1);
        return fits ? static_cast<int>(number) : 1;
    }

    // Translated only when asked for: the lookup costs more than the parse.
    if (freeName)
        *freeName = _("Group name");
    return 1;
}

bool IsBeyondMaxLoops(int loop, unsigned maxLoops)
{
    // The sign is tested first, as a negative loop would become huge when cast.
    return loop > 0 && static_cast<unsigned>(loop) > maxLoops;
}

bool GroupNameHasLoop(const wxString& name)
{
    size_t digits = 0;
    size_t underscore = 0;
    return FindLoopPattern(name, digits, underscore);
}

wxString GroupNameFor(int loop, const wxString& typed)
{
    size_t digits = 0;
    size_t underscore = 0;
    // Digits at index 2 mean that the name starts with "LP"; "xLP2_a" is rebuilt even for loop 2.
    if (FindLoopPattern(typed, digits, underscore) && digits == 2 && ParseGroupName(typed) == loop)
        return typed;
    return GroupData::MakeName(loop, typed);
}
