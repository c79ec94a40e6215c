/*
 * Gives Google Test readable failure output for toolkit strings and turns a variant into one fixed
 * text by testing its stored type.
 */
#pragma once

#include <wx/any.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include <ostream>

// Test failures show texts as texts.
inline void PrintTo(const wxString& text, std::ostream* out)
{
    *out << '"' << text.utf8_string() << '"';
}

// A variant as text, the same in every locale, for comparing read values.
inline wxString ValueText(const wxAny& value)
{
    if (value.IsNull())
        return "<null>";
    if (value.CheckType<bool>())
        return value.As<bool>() ? "true" : "false";
    // FromCDouble writes a decimal point in any locale.
    if (value.CheckType<double>())
        return wxString::FromCDouble(value.As<double>());
    if (value.CheckType<wxULongLong_t>())
        return wxString::Format("%llu", static_cast<unsigned long long>(value.As<wxULongLong_t>()));
    if (value.CheckType<wxLongLong_t>())
        return wxString::Format("%lld", static_cast<long long>(value.As<wxLongLong_t>()));
    // %l adds milliseconds, as in 2024-03-01 12:34:56.789.
    if (value.CheckType<wxDateTime>())
        return value.As<wxDateTime>().Format("%Y-%m-%d %H:%M:%S.%l");
    if (value.CheckType<wxString>())
        return value.As<wxString>();
    // A type not tested above still yields a text, so a comparison fails visibly.
    return "<other>";
}
