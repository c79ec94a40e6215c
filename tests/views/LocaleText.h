#pragma once

#include <wx/numformatter.h>

#include <string>

// A number text as the views write it in the user's locale: every '.' of
// `text` becomes the locale's decimal separator.
inline std::string LocaleText(std::string text)
{
    const std::string separator = wxString(wxNumberFormatter::GetDecimalSeparator()).utf8_string();
    for (std::size_t at = text.find('.'); at != std::string::npos; at = text.find('.', at + separator.size()))
        text.replace(at, 1, separator);
    return text;
}
