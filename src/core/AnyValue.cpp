#include "core/AnyValue.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace
{
// The toolkit writes a double as "%.14f". std::to_chars with the same
// precision gives the same digits (both are exactly rounded), without the
// wide-character formatting the toolkit goes through: the value store
// compares every sample of every signal this way, so this is its hot path.
std::string_view FixedText(double value, char (&buffer)[512])
{
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 14);
    return result.ec == std::errc() ? std::string_view(buffer, result.ptr) : std::string_view();
}

// Whether the texts of two finite doubles differ; empty for values left to
// the toolkit (infinities and NaN, whose texts are the C library's).
std::optional<bool> FiniteDoubleTextsDiffer(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::nullopt;
    if (a == b && std::signbit(a) == std::signbit(b))
        return false;
    char bufferA[512];
    char bufferB[512];
    const std::string_view textA = FixedText(a, bufferA);
    const std::string_view textB = FixedText(b, bufferB);
    if (textA.empty() || textB.empty())
        return std::nullopt;
    return textA != textB;
}
} // namespace

bool AnyToText(const wxAny& value, wxString& text)
{
    return !value.IsNull() && value.GetAs(&text);
}

bool AnyTextsDiffer(const wxAny& a, const wxAny& b)
{
    if (a.CheckType<double>() && b.CheckType<double>())
    {
        if (const auto differ = FiniteDoubleTextsDiffer(a.As<double>(), b.As<double>()))
            return *differ;
    }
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
