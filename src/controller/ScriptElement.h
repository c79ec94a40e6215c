#pragma once

#include <wx/string.h>

class wxXmlNode;

// A loop's script in its project element: the child "Script".
//
// The script is stored so that it reads back exactly as it was written, in
// the form core/XmlTextContent.h describes (older files included).

// Appends "Script" to the loop element; nothing for an empty script.
void WriteScriptElement(wxXmlNode* loopElement, const wxString& script);
// The script of the first "Script" child; false, and `script` untouched,
// when the element has none.
bool ReadScriptElement(const wxXmlNode* loopElement, wxString& script);
