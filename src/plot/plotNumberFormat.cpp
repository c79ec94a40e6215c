/*
 * Turns doubles into display text through std::to_chars, which ignores the locale, then swaps in
 * the requested decimal separator.
 */
#include "plot/plotNumberFormat.h"

#include <wx/numformatter.h>

#include <algorithm>
#include <charconv>
#include <string>

wxChar plotDecimalSeparator()
{
    return wxNumberFormatter::GetDecimalSeparator();
}

wxString plotFormatNumber(double value, int precision, wxChar decimalSeparator)
{
    // Room for the longest fixed form: 309 integer digits plus the decimals.
    const int decimals = std::clamp(precision, -1, 767);
    // DBL_MAX has 309 integer digits, so 340 leaves room for sign and point besides the decimals.
    std::string text(340 + std::max(decimals, 0), '\0');
    const auto result = decimals < 0
        ? std::to_chars(text.data(), text.data() + text.size(), value)
        : std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    text.resize(result.ptr - text.data());

    // A value that rounds to zero loses its sign: -0.04 with one decimal gives "-0.0", then "0.0".
    // Text containing n or i, such as "-inf", keeps it.
    if (!text.empty() && text.front() == '-' && text.find_first_of("123456789") == std::string::npos
        && text.find_first_of("ni") == std::string::npos)
        text.erase(0, 1);

    wxString formatted = wxString::FromAscii(text.c_str());
    if (decimalSeparator != '.')
        formatted.Replace(".", wxString(decimalSeparator));
    return formatted;
}

wxString plotFormatPercent(double fraction, wxChar decimalSeparator)
{
    // 0.1234 gives "12.3 %".
    return plotFormatNumber(fraction * 100.0, 1, decimalSeparator) + " %";
}
