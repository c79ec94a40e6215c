#include "core/AnyValue.h"

bool AnyToText(const wxAny& value, wxString& text)
{
    return !value.IsNull() && value.GetAs(&text);
}

bool AnyTextsDiffer(const wxAny& a, const wxAny& b)
{
    wxString textA;
    wxString textB;
    return AnyToText(a, textA) && AnyToText(b, textB) && textA != textB;
}

bool AnyToDouble(const wxAny& value, double& number)
{
    if (value.IsNull())
        return false;
    if (value.CheckType<bool>())
    {
        number = value.As<bool>() ? 1.0 : 0.0;
        return true;
    }
    if (value.CheckType<wxString>())
    {
        // The toolkit would read a string with the C library's strtod, which
        // accepts trailing garbage and follows the process locale.
        wxString text = value.As<wxString>();
        text.Trim(true).Trim(false);
        return !text.empty() && text.ToCDouble(&number);
    }
    return value.GetAs(&number);
}
