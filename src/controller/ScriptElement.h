#pragma once

#include <wx/string.h>

class wxXmlNode;

// A loop's script in its project element: the child "Script".
//
// The script is stored so that it reads back exactly as it was written. Its
// text goes into CDATA sections as it is, a "]]>" in it split across two
// sections, and the attribute encoding="cdata" says so. A script holding a
// character that XML cannot carry unchanged (a carriage return, which every
// XML reader turns into a line feed, or another control character) is stored
// as Base64 of its UTF-8 text with encoding="base64" instead.
//
// Elements without the attribute come from older project files, which wrote
// the script into one CDATA section with every line feed replaced by a
// backslash and "n"; they are read that way.

// Appends "Script" to the loop element; nothing for an empty script.
void WriteScriptElement(wxXmlNode* loopElement, const wxString& script);
// The script of the first "Script" child; false, and `script` untouched,
// when the element has none.
bool ReadScriptElement(const wxXmlNode* loopElement, wxString& script);
