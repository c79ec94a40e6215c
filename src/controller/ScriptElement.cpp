/*
 * Stores a loop's script as a child element and finds it again, leaving the text encoding to the
 * XmlTextContent functions.
 */
#include "controller/ScriptElement.h"

#include "core/XmlTextContent.h"

#include <wx/xml/xml.h>

namespace {

const char* const scriptElementName = "Script";

} // namespace

void WriteScriptElement(wxXmlNode* loopElement, const wxString& script)
{
    // No element is written, so ReadScriptElement later returns false and leaves the caller's
    // string as it was.
    if (script.empty())
        return;
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, scriptElementName);
    loopElement->AddChild(element);
    WriteXmlTextContent(element, script);
}

bool ReadScriptElement(const wxXmlNode* loopElement, wxString& script)
{
    const wxXmlNode* element = loopElement != nullptr ? loopElement->GetChildren() : nullptr;
    // Text nodes and other elements are skipped; the first match wins.
    while (element != nullptr && !(element->GetType() == wxXML_ELEMENT_NODE && element->GetName() == scriptElementName))
        element = element->GetNext();
    if (element == nullptr)
        return false;
    script = ReadXmlTextContent(element);
    return true;
}
