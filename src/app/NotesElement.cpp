/*
 * Stores an application's notes as a child element and reads them back, leaving the text form to
 * the shared XML text helpers.
 */
#include "app/NotesElement.h"

#include "core/XmlTextContent.h"

#include <wx/xml/xml.h>

void WriteNotesElement(wxXmlNode* applicationElement, const wxString& notes)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, "Notes");
    applicationElement->AddChild(element);
    if (!notes.empty())
        WriteXmlTextContent(element, notes);
}

wxString ReadNotesElement(const wxXmlNode* notesElement)
{
    return ReadXmlTextContent(notesElement);
}
