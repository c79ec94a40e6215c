/*
 * Converts numbers to and from text with std::to_chars and std::from_chars, which ignore the
 * locale. Both readers pass their text through StripLead first and write the caller's value only
 * after the conversion has succeeded.
 */
#include "core/NumberText.h"

#include <charconv>

namespace
{

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips the white space and a "+" that C's readers accept but from_chars does
// not; a "-" is left for from_chars, which takes it itself.
std::string_view StripLead(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsCSpace(text[at]))
        ++at;
    if (at < text.size() && text[at] == '+')
    {
        ++at;
        // Without this test "+-5" would lose its plus and be read as -5; the empty text makes
        // from_chars report that nothing was read.
        if (at < text.size() && text[at] == '-')
            return {};
    }
    return text.substr(at);
}

} // namespace

std::string FormatDouble(double value, int precision)
{
    if (precision < -1)
        return {};
    // The largest double has 309 integer digits; the decimals come on top.
    std::string buffer(static_cast<std::size_t>(precision) + 330, '\0');
    // For precision -1 the cast above wraps around, and adding 330 brings the size to 329, ample
    // for six digits and an exponent.
    char* const first = buffer.data();
    char* const last = first + buffer.size();
    const auto result = precision == -1
                            ? std::to_chars(first, last, value, std::chars_format::general, 6)
                            : std::to_chars(first, last, value, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return {};
    buffer.resize(static_cast<std::size_t>(result.ptr - first));
    return buffer;
}

bool ParseLeadingInteger(std::string_view text, std::int64_t& value)
{
    const std::string_view digits = StripLead(text);
    std::int64_t parsed = 0;
    // Reading stops at the first character that is no digit: "12abc" gives 12, while "abc" sets an
    // error.
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed, 10);
    if (result.ec != std::errc())
        return false;
    value = parsed;
    return true;
}

bool ParseLeadingDouble(std::string_view text, double& value)
{
    const std::string_view number = StripLead(text);
    double parsed = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed,
                                        std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    value = parsed;
    return true;
}
