/*
 * Converts values between OLE variants and wxAny, in both directions. Each function picks one
 * branch by the type it finds, writes its output only in a branch that succeeds, and returns false
 * otherwise. Dates pass through two helpers that turn OLE day counts into local calendar fields
 * and back.
 */
#include "connectivity/VariantAny.h"

#include <wx/datetime.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// OLE dates count days from 30 December 1899, which is Julian day 2415018.5.
constexpr double OleDateEpochJdn = 2415018.5;

// An OLE date carries the calendar fields of local time; so does the result.
wxDateTime FromOleDate(DATE date)
{
    // wxDateTime reads a Julian day number as UTC, so the fields are taken in UTC and then rebuilt
    // as local time: 2.25 gives 1 January 1900, 06:00 on the local clock.
    const wxDateTime::Tm f = wxDateTime(date + OleDateEpochJdn).GetTm(wxDateTime::UTC);
    return wxDateTime(f.mday, f.mon, f.year, f.hour, f.min, f.sec, f.msec);
}

DATE ToOleDate(const wxDateTime& time)
{
    const wxDateTime::Tm f = time.GetTm();
    const wxDateTime fields(f.mday, f.mon, f.year, f.hour, f.min, f.sec, f.msec);
    // The local fields are taken as if they were UTC, which keeps the zone offset out of the
    // number: 1 January 1900, 06:00 is Julian day 2415020.75, and less the epoch 2.25.
    return fields.FromTimezone(wxDateTime::UTC).GetJDN() - OleDateEpochJdn;
}
}

bool VariantToAny(const Variant& variant, wxAny& value)
{
    switch (variant.Type())
    {
    case VT_BOOL:
        value = variant.ToBool().value_or(false);
        return true;
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_I8:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT:
        value = static_cast<wxLongLong_t>(variant.ToInt64().value_or(0));
        return true;
    case VT_UI8:
        // The unsigned type is used only when ToInt64 gives no value, so a small VT_UI8 gets the
        // same wxAny type as the other integers.
        if (const auto whole = variant.ToInt64())
            value = static_cast<wxLongLong_t>(*whole);
        else
            value = static_cast<wxULongLong_t>(variant.ToDouble().value_or(0.0));
        return true;
    case VT_R4:
    case VT_R8:
        value = variant.ToDouble().value_or(0.0);
        return true;
    case VT_DATE:
        value = FromOleDate(variant.ToDouble().value_or(0.0));
        return true;
    case VT_BSTR:
        value = wxString::FromUTF8(variant.ToString().value_or(std::string()));
        return true;
    default:
        return false;
    }
}

bool AnyToVariant(const wxAny& value, Variant& variant)
{
    if (value.IsNull())
        return false;
    if (value.CheckType<bool>())
        variant = Variant::Bool(value.As<bool>());
    else if (value.CheckType<wxLongLong_t>())
    {
        const wxLongLong_t whole = value.As<wxLongLong_t>();
        // 2147483647 goes out as VT_I4, 2147483648 as VT_I8.
        if (whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max())
            variant = Variant::I4(static_cast<std::int32_t>(whole));
        else
            variant = Variant::I8(whole);
    }
    else if (value.CheckType<wxULongLong_t>())
    {
        const wxULongLong_t whole = value.As<wxULongLong_t>();
        // An unsigned value needs no lower bound; 3000000000 becomes VT_UI8.
        if (whole <= static_cast<wxULongLong_t>(std::numeric_limits<std::int32_t>::max()))
            variant = Variant::I4(static_cast<std::int32_t>(whole));
        else
            variant = Variant::UI8(whole);
    }
    else if (value.CheckType<double>())
    {
        // NaN and the infinities are no value a plant should act on.
        if (!std::isfinite(value.As<double>()))
            return false;
        variant = Variant::R8(value.As<double>());
    }
    else if (value.CheckType<wxString>())
        variant = Variant::String(value.As<wxString>().utf8_string());
    else if (value.CheckType<wxDateTime>() && value.As<wxDateTime>().IsValid())
        variant = Variant::Date(ToOleDate(value.As<wxDateTime>()));
    else
        return false;
    return true;
}
