/*
 * Formats printf-style text while the calling thread is switched to the C locale, which the scope
 * object undoes on every way out. FormatC packs its arguments for FormatCV, which measures the
 * text in a first pass and writes it in a second.
 */
#include "core/FormatC.h"

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <vector>

namespace
{
// The C locale for this thread only, for the duration of one formatting call.
class CLocaleScope
{
public:
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};
} // namespace

std::string FormatCV(const char* format, va_list arguments)
{
    CLocaleScope cLocale;
    va_list sizing;
    // vsnprintf uses up the list it reads, so measuring takes a copy and leaves the original for
    // writing.
    va_copy(sizing, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length <= 0)
        return {};
    // One more than the measured length, for the terminating zero.
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::string FormatC(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = FormatCV(format, arguments);
    va_end(arguments);
    return text;
}
