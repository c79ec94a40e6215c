// Number texts of the operator views.
#include "views/ValueFormats.h"

#include "core/AnyValue.h"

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

wxString FormatSignalText(double value, const wxString& units)
{
    const wxString number = FormatFixed(value, DecimalsFor(value));
    return units.empty() ? number : number + " " + units;
}

double SignalNumber(const wxAny& value)
{
    double number = 0.0;
    if (!AnyToDouble(value, number))
        return 0.0;
    return number;
}
