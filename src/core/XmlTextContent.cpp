#include "core/XmlTextContent.h"

#include "core/XmlValues.h"

#include <wx/base64.h>
#include <wx/buffer.h>
#include <wx/xml/xml.h>

namespace {

const char* const encodingAttribute = "encoding";
const char* const cdataEncoding = "cdata";
const char* const base64Encoding = "base64";

// The characters of XML 1.0, less the carriage return, which a reader would
// turn into a line feed.
bool StaysUnchangedInXml(wxUniChar c)
{
    const auto code = c.GetValue();
    if (code < 0x20)
        return code == '\t' || code == '\n';
    return (code < 0xD800 || (code > 0xDFFF && code < 0xFFFE)) || (code >= 0x10000 && code <= 0x10FFFF);
}

bool StaysUnchangedInXml(const wxString& text)
{
    for (wxUniChar c : text)
    {
        if (!StaysUnchangedInXml(c))
            return false;
    }
    return true;
}

void AppendCdata(wxXmlNode* element, const wxString& text)
{
    element->AddChild(new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxString(), text));
}

// The contents of the element's children of one type, joined.
wxString JoinedContent(const wxXmlNode* element, wxXmlNodeType type)
{
    wxString text;
    for (const wxXmlNode* child = element->GetChildren(); child != nullptr; child = child->GetNext())
    {
        if (child->GetType() == type)
            text += child->GetContent();
    }
    return text;
}

// The older form: the first text or CDATA child, line feeds escaped.
wxString ReadEscapedForm(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child != nullptr; child = child->GetNext())
    {
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
        {
            wxString text = child->GetContent();
            text.Replace("\\n", "\n");
            return text;
        }
    }
    return wxString();
}

} // namespace

void WriteXmlTextContent(wxXmlNode* element, const wxString& text)
{
    if (!StaysUnchangedInXml(text))
    {
        XmlAttr::Set(element, encodingAttribute, base64Encoding);
        const wxScopedCharBuffer utf8 = text.utf8_str();
        element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), wxBase64Encode(utf8.data(), utf8.length())));
        return;
    }
    XmlAttr::Set(element, encodingAttribute, cdataEncoding);
    if (text.empty())
        return;
    // A section ends at the first "]]>": cut after its "]]", so that the
    // ">" opens the next section.
    wxString rest = text;
    for (size_t end = rest.find("]]>"); end != wxString::npos; end = rest.find("]]>"))
    {
        AppendCdata(element, rest.substr(0, end + 2));
        rest = rest.substr(end + 2);
    }
    AppendCdata(element, rest);
}

wxString ReadXmlTextContent(const wxXmlNode* element)
{
    wxString encoding;
    if (!XmlAttr::Find(element, encodingAttribute, encoding))
        return ReadEscapedForm(element);
    if (encoding == base64Encoding)
    {
        wxString text = JoinedContent(element, wxXML_TEXT_NODE) + JoinedContent(element, wxXML_CDATA_SECTION_NODE);
        text.Trim(true).Trim(false);
        const wxMemoryBuffer bytes = wxBase64Decode(text, wxBase64DecodeMode_SkipWS);
        return wxString::FromUTF8(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen());
    }
    // The sections, without the indentation a writer may have put between
    // them; a hand-edited element may hold plain text instead.
    wxString text = JoinedContent(element, wxXML_CDATA_SECTION_NODE);
    if (text.empty())
        text = JoinedContent(element, wxXML_TEXT_NODE);
    return text;
}
