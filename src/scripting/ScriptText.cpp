/*
 * Converts script text to and from UTF-8 and quotes text for insertion into code.
 */
#include "scripting/ScriptText.h"

#include <wx/intl.h>
#include <wx/strconv.h>

#include <cstring>

std::optional<std::string> ScriptTextToUtf8(const wxString& text)
{
    if (text.empty())
        return std::string();
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // Empty text was answered above, so zero bytes here can only mean a failed conversion.
    if (utf8.length() == 0)
        return std::nullopt;
    return std::string(utf8.data(), utf8.length());
}

wxString Utf8ConversionFailedText()
{
    return _("the script text could not be converted to UTF-8");
}

wxString ScriptTextFromUtf8(const char* bytes, size_t length)
{
    if (!bytes || length == 0)
        return wxString();
    wxString text = wxString::FromUTF8(bytes, length);
    // FromUTF8 yields an empty string for invalid input; the second conversion keeps the text and
    // shows a stray byte 0xFF as \377.
    if (text.empty())
        text = wxString(bytes, wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_OCTAL), length);
    return text;
}

wxString ScriptTextFromUtf8(const char* bytes)
{
    return bytes ? ScriptTextFromUtf8(bytes, std::strlen(bytes)) : wxString();
}

wxString ScriptStringLiteral(const wxString& text)
{
    wxString literal = "\"";
    for (const wxUniChar c : text)
    {
        // Turns a"b into "a\"b"; a raw line break is escaped below because it would end the
        // literal early.
        if (c == '\\' || c == '"')
            literal += '\\';
        if (c == '\n')
            literal += "\\n";
        else
            literal += c;
    }
    return literal + "\"";
}
