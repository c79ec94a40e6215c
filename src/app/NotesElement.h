#pragma once

#include <wx/string.h>

class wxXmlNode;

// An application's free notes in the project file: the element "Notes", the
// last child of its "Application" element. Notes come back exactly as they
// were written (the form of core/XmlTextContent.h); an empty text is an
// element without content or attributes.

// Appends "Notes" to the application element.
void WriteNotesElement(wxXmlNode* applicationElement, const wxString& notes);

// The notes of a "Notes" element, also of the older form whose line feeds
// were written as a backslash and "n".
wxString ReadNotesElement(const wxXmlNode* notesElement);
