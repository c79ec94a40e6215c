/*
 * Orders two labels by walking both at once with one index each. Where both sides stand on a
 * digit, the whole runs are compared as numbers and both indexes move past them; elsewhere single
 * characters are compared in lower case. The first difference decides, and without one the label
 * with text left over sorts last.
 */
#include "app/NaturalOrder.h"

#include <wx/wxcrt.h>

namespace {

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

// Compares the digit runs starting at i and j by value (leading zeros do not
// count) and moves both past their run.
int CompareNumbers(const wxString& left, size_t& i, const wxString& right, size_t& j)
{
    // A run of zeros alone ends up with no digits, so "0" and "00" are equal and sort below "1".
    while (i < left.length() && left[i] == '0')
        ++i;
    while (j < right.length() && right[j] == '0')
        ++j;
    const size_t leftStart = i;
    const size_t rightStart = j;
    while (i < left.length() && IsDigit(left[i]))
        ++i;
    while (j < right.length() && IsDigit(right[j]))
        ++j;
    const size_t leftDigits = i - leftStart;
    const size_t rightDigits = j - rightStart;
    // Without leading zeros the longer run is the larger number, so 10 beats 9 by length alone and
    // no run is too long to compare.
    if (leftDigits != rightDigits)
        return leftDigits < rightDigits ? -1 : 1;
    return left.compare(leftStart, leftDigits, right, rightStart, rightDigits);
}

} // namespace

int NaturalCompare(const wxString& left, const wxString& right)
{
    size_t i = 0;
    size_t j = 0;
    while (i < left.length() && j < right.length())
    {
        if (IsDigit(left[i]) && IsDigit(right[j]))
        {
            if (const int order = CompareNumbers(left, i, right, j); order != 0)
                return order < 0 ? -1 : 1;
            // Equal values may differ in length: "a007" and "a7" go on from different indexes and
            // compare as 0.
            continue;
        }
        const wxUniChar a = wxTolower(left[i]);
        const wxUniChar b = wxTolower(right[j]);
        if (a != b)
            return a < b ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < left.length())
        return 1;
    return j < right.length() ? -1 : 0;
}
