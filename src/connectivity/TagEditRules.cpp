/*
 * Decides from plain values which tags may have a filter, how many decimals a range needs and what
 * stops an edit from being stored. The functions share no state.
 */
#include "connectivity/TagEditRules.h"

#include "connectivity/SignalTreeEditing.h"

#include <wx/intl.h>

#include <algorithm>
#include <cmath>

bool IsFilterEligible(ServerType server, int datatype, const wxString& role)
{
    return IsFloatingPointType(server, datatype) && !IsOutputLimitRole(role);
}

int DigitsForSpan(double span)
{
    // The negated test also catches a span that is not a number, and keeps zero and negative spans
    // away from log10.
    if (!(span >= 10.0))
        return 4;
    // A span of 50 has log10 1.70, rounded to 2, giving 2 decimals; 1000000 would give -2 and is
    // raised to 0.
    return std::max(0, 4 - static_cast<int>(std::lround(std::log10(span))));
}

std::vector<wxString> CheckTagEdit(const TagEditValues& values)
{
    std::vector<wxString> problems;
    if (values.role.empty())
        problems.push_back(_("Choose the tag's identifier."));
    // Hidden ranges cannot be corrected by the user, so only the role is checked then.
    if (!values.rangesShown)
        return problems;
    // Written as negations so that a value that is not a number is refused too.
    if (!(values.maximum > values.minimum))
        problems.push_back(_("The maximum must be above the minimum."));
    if (!(values.idmaximum > values.idminimum))
        problems.push_back(_("The learning maximum must be above the learning minimum."));
    if (values.filterOn && values.filterKind == 0 && values.window < 1)
        problems.push_back(_("The moving-average window must hold at least one sample."));
    return problems;
}
