#pragma once

#include <wx/string.h>

class wxXmlNode;

// Free text kept as the content of one element (a loop's script, an
// application's notes), stored so that it reads back exactly as written.
//
// The text goes into CDATA sections as it is, a "]]>" in it split across two
// sections, and the attribute encoding="cdata" says so. Text holding a
// character that XML cannot carry unchanged (a carriage return, which every
// XML reader turns into a line feed, or another control character) is stored
// as Base64 of its UTF-8 text with encoding="base64" instead.
//
// Elements without the attribute come from older project files, which wrote
// the text into one CDATA section with every line feed replaced by a
// backslash and "n"; they are read that way.

// Gives `element` the text's content and its encoding attribute; an empty
// text adds only the attribute.
void WriteXmlTextContent(wxXmlNode* element, const wxString& text);

// The text of an element written by WriteXmlTextContent, or of the older form.
wxString ReadXmlTextContent(const wxXmlNode* element);
