#pragma once

#include <wx/string.h>

#include <optional>
#include <string>

// Text crosses into and out of the interpreters as UTF-8, whatever the
// process locale is.

// The UTF-8 form of a text; nothing when the text cannot be encoded, so that a
// failed conversion is never mistaken for an empty script.
std::optional<std::string> ScriptTextToUtf8(const wxString& text);

// The error of a script text that has no UTF-8 form.
wxString Utf8ConversionFailedText();

// A text coming out of an interpreter. Bytes that are not valid UTF-8 are kept
// visible as octal escapes instead of emptying the whole text.
wxString ScriptTextFromUtf8(const char* bytes, size_t length);
wxString ScriptTextFromUtf8(const char* bytes);

// The text as a quoted string literal that both Lua and Python read back as
// the same text.
wxString ScriptStringLiteral(const wxString& text);
