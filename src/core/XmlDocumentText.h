#pragma once

class wxXmlDocument;

// The toolkit's XML writer puts a control character into the file as it
// stands and gives up half-way through on a lone surrogate, and its reader
// then refuses the whole file. Texts reach documents from everywhere (tag
// names, descriptions, notes, imported files), so the one writer of the
// program's XML files makes them carriable here instead of every field
// checking its own.

// Whether every attribute value, text, CDATA section, comment and processing
// instruction of the document, its prolog included, is carriable
// (IsXmlCarriable, core/UnicodeText.h).
bool IsXmlCarriable(const wxXmlDocument& document);

// Replaces in all of those every character XML cannot carry by U+FFFD (a
// surrogate pair becomes the character it encodes), so the document is
// written whole and reads back with everything else unchanged.
void MakeXmlCarriable(wxXmlDocument& document);
