#pragma once

#include <wx/string.h>

#include <string>

// Texts reach the program from files, the clipboard and other programs, and
// the toolkit's conversions accept more than the encodings allow: a UTF-8
// sequence for a lone surrogate comes in as that surrogate, and a wxString
// stores any 32-bit value. What the program writes must read back, so every
// writer of UTF-8 text or XML passes its texts through these first.

// U+FFFD, the character that stands for one that could not be kept.
inline constexpr wxUint32 ReplacementCharacter = 0xFFFD;

// The text with a high surrogate followed by a low one joined into the
// character the pair encodes, and every other surrogate and every value past
// U+10FFFF replaced by U+FFFD.
wxString ValidUnicode(const wxString& text);

// The UTF-8 bytes of ValidUnicode(text): valid UTF-8 that every strict
// decoder takes.
std::string ValidUtf8(const wxString& text);

// Whether XML 1.0 can carry the character in a document at all: tab, line
// feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD and U+10000..U+10FFFF.
// The other control characters cannot even be written as character
// references; a parser refuses the whole file.
bool IsXmlCharacter(wxUint32 c);

// Whether every character of the text is one XML can carry.
bool IsXmlCarriable(const wxString& text);
// ValidUnicode(text) with every character XML cannot carry replaced by U+FFFD.
wxString XmlCarriableText(const wxString& text);
