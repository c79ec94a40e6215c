// Number texts of the operator views.
#include "views/ValueFormats.h"

#include "core/AnyValue.h"

#include <wx/intl.h>
#include <wx/numformatter.h>

wxString FormatFixed(double value, int decimals)
{
    // Style_None: no thousands separator and no trimmed zeros, but the
    // locale's decimal separator.
    return wxNumberFormatter::ToString(value, decimals, wxNumberFormatter::Style_None);
}

int DecimalsFor(double value)
{
    return value < 1.0 ? 3 : 2;
}

wxString FormatSignalText(const std::optional<double>& value, const wxString& units)
{
    if (!value)
        return MissingValueText();
    const wxString number = FormatFixed(*value, DecimalsFor(*value));
    return units.empty() ? number : number + " " + units;
}

wxString MissingValueText()
{
    return _("N/A");
}

std::optional<double> SignalNumber(const wxAny& value)
{
    double number = 0.0;
    if (!AnyToDouble(value, number))
        return std::nullopt;
    return number;
}
