/*
 * Picks free loop numbers and words the refusal of unusable ones, working on plain sets of
 * numbers.
 */
#include "plant/LoopNumbers.h"

#include <wx/intl.h>

int SmallestFreeNumber(const std::set<int>& used)
{
    int number = 1;
    // With {1, 2, 4} the result is 3; an empty set gives 1.
    while (used.count(number) > 0)
        ++number;
    return number;
}

std::optional<wxString> LoadedLoopRefusal(int number, const std::set<int>& startedNumbers)
{
    if (number < 1)
        return wxString::Format(_("Loop QVL%i is not started: loop numbers begin at 1"), number);
    if (startedNumbers.count(number) > 0)
        return wxString::Format(_("Loop QVL%i is not started: another loop of the diagram has the same number"),
                                number);
    return std::nullopt;
}
