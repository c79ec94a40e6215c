#include "core/XmlDocumentText.h"

#include "core/UnicodeText.h"

#include <wx/xml/xml.h>

namespace
{

// The node after `node` in document order, its children first; null after
// the last. Iterative, so a deep document costs no stack.
wxXmlNode* NextInOrder(wxXmlNode* node)
{
    if (node->GetChildren())
        return node->GetChildren();
    while (node && !node->GetNext())
        node = node->GetParent();
    return node ? node->GetNext() : nullptr;
}

// Calls `visit` with every text of every node below the document node; stops
// at the first false.
template <typename Visit> bool VisitTexts(wxXmlNode* documentNode, Visit visit)
{
    if (!documentNode)
        return true;
    for (wxXmlNode* node = documentNode->GetChildren(); node; node = NextInOrder(node))
    {
        for (wxXmlAttribute* attribute = node->GetAttributes(); attribute; attribute = attribute->GetNext())
        {
            if (!visit(attribute->GetValue(), [attribute](const wxString& text) { attribute->SetValue(text); }))
                return false;
        }
        if (!visit(node->GetContent(), [node](const wxString& text) { node->SetContent(text); }))
            return false;
    }
    return true;
}

} // namespace

bool IsXmlCarriable(const wxXmlDocument& document)
{
    return VisitTexts(document.GetDocumentNode(), [](const wxString& text, auto) { return IsXmlCarriable(text); });
}

void MakeXmlCarriable(wxXmlDocument& document)
{
    VisitTexts(document.GetDocumentNode(), [](const wxString& text, auto replace) {
        if (!IsXmlCarriable(text))
            replace(XmlCarriableText(text));
        return true;
    });
}
