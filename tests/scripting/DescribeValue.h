#pragma once

#include <wx/any.h>
#include <wx/string.h>

#include <string>
#include <vector>

// A variable's type and value as one text, so that a table of cases can say
// what must come back from a script in a single column.
inline std::string DescribeValue(const wxAny& value)
{
    const auto join = [](const auto& items) {
        std::string text;
        for (const auto& item : items)
            text += (text.empty() ? "" : ",") + wxString::FromCDouble(item).utf8_string();
        return "[" + text + "]";
    };
    if (value.IsNull())
        return "empty";
    if (value.CheckType<bool>())
        return value.As<bool>() ? "bool true" : "bool false";
    if (value.CheckType<int>())
        return "int " + std::to_string(value.As<long long>());
    if (value.CheckType<double>())
        return "double " + wxString::FromCDouble(value.As<double>()).utf8_string();
    if (value.CheckType<std::string>())
        return "narrow " + value.As<std::string>();
    if (value.CheckType<wxString>())
        return "wide " + value.As<wxString>().utf8_string();
    if (value.CheckType<std::vector<double>>())
        return "doubles " + join(value.As<std::vector<double>>());
    if (value.CheckType<std::vector<int>>())
        return "ints " + join(value.As<std::vector<int>>());
    return "other";
}

// The text of a narrow (UTF-8) or wide text value.
inline wxString TextOfValue(const wxAny& value)
{
    if (value.CheckType<std::string>())
        return wxString::FromUTF8(value.As<std::string>());
    return value.CheckType<wxString>() ? value.As<wxString>() : wxString();
}
