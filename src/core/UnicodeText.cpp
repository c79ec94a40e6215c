/*
 * Replaces what UTF-8 or XML cannot hold in a text. ValidUnicode and XmlCarriableText first test
 * whether the text passes as it stands and call Rebuild only if not; Rebuild joins surrogate
 * pairs, then applies the caller's rule.
 */
#include "core/UnicodeText.h"

#include <algorithm>

namespace
{

constexpr wxUint32 kMaxCodePoint = 0x10FFFF;

bool IsHighSurrogate(wxUint32 c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wxUint32 c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool IsScalarValue(wxUint32 c)
{
    return c <= kMaxCodePoint && !IsHighSurrogate(c) && !IsLowSurrogate(c);
}

// The text's characters as code points, surrogate pairs joined; `keep`
// decides which code points stay, the others become U+FFFD.
template <typename Keep> wxString Rebuild(const wxString& text, Keep keep)
{
    wxString result;
    result.reserve(text.length());
    for (std::size_t i = 0; i < text.length(); ++i)
    {
        wxUint32 c = text[i].GetValue();
        // D83D DE00, for example, gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++i consumes the
        // low half so that it is not seen again as a lone one. A high surrogate at the end of the
        // text stays single and is replaced below.
        if (IsHighSurrogate(c) && i + 1 < text.length() && IsLowSurrogate(text[i + 1].GetValue()))
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i].GetValue() - 0xDC00);
        result += wxUniChar(IsScalarValue(c) && keep(c) ? c : ReplacementCharacter);
    }
    return result;
}

} // namespace

wxString ValidUnicode(const wxString& text)
{
    // Nearly every text is valid already; it is returned without a copy.
    if (std::all_of(text.begin(), text.end(), [](wxUniChar c) { return IsScalarValue(c.GetValue()); }))
        return text;
    return Rebuild(text, [](wxUint32) { return true; });
}

std::string ValidUtf8(const wxString& text)
{
    return ValidUnicode(text).utf8_string();
}

bool IsXmlCharacter(wxUint32 c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= kMaxCodePoint);
}

bool IsXmlCarriable(const wxString& text)
{
    return std::all_of(text.begin(), text.end(), [](wxUniChar c) { return IsXmlCharacter(c.GetValue()); });
}

wxString XmlCarriableText(const wxString& text)
{
    // A surrogate pair stored as two units fails this test as well, and Rebuild then joins it
    // rather than replacing it.
    if (IsXmlCarriable(text))
        return text;
    return Rebuild(text, IsXmlCharacter);
}
