/*
 * Reads and writes typed values as XML attributes. In XmlAttr, the Set overloads turn a value into
 * text and end in the wxString one, which replaces or adds the attribute; the Get overloads look
 * the text up with Find and convert it. A Get without a fallback leaves its target alone when the
 * attribute is missing, and those with a fallback build on that by assigning it first. AddXmlValue
 * and ReadXmlValue use the same conversions for elements that carry their value in a "Value"
 * attribute.
 */
#include "core/XmlValues.h"

#include "core/NumberText.h"

#include <cstdint>
#include <limits>

#include <wx/xml/xml.h>

namespace
{

// Held in 64 bits so that a parsed number is compared before it is narrowed, and so that
// -kUInt32Max is a true negative number.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kUInt32Max = std::numeric_limits<std::uint32_t>::max();

std::string Narrow(const wxString& text)
{
    return std::string(text.utf8_str());
}

wxString BoolText(bool value)
{
    return value ? wxString("1") : wxString("0");
}

wxString DoubleText(double value, int precision = -1)
{
    return wxString::FromAscii(FormatDouble(value, precision).c_str());
}

// The attribute's leading integer when it lies within [low, high].
bool GetInteger(const wxXmlNode* element, const wxString& name, std::int64_t low, std::int64_t high,
                std::int64_t& value)
{
    wxString text;
    std::int64_t parsed = 0;
    if (!XmlAttr::Find(element, name, text) || !ParseLeadingInteger(Narrow(text), parsed) || parsed < low ||
        parsed > high)
        return false;
    value = parsed;
    return true;
}

} // namespace

namespace XmlAttr
{

bool Find(const wxXmlNode* element, const wxString& name, wxString& text)
{
    // A null element counts as one without the attribute, which lets the Get overloads and
    // ReadXmlValue take null.
    if (!element)
        return false;
    for (const wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        if (attribute->GetName() == name)
        {
            // An attribute that is present but empty is found too: text becomes empty and a
            // caller's fallback is lost.
            text = attribute->GetValue();
            return true;
        }
    }
    return false;
}

void Set(wxXmlNode* element, const wxString& name, const wxString& value)
{
    if (!element)
        return;
    // Overwriting in place keeps the attribute's position and avoids a second one of the same
    // name, which XML does not allow.
    for (wxXmlAttribute* attribute = element->GetAttributes(); attribute; attribute = attribute->GetNext())
    {
        if (attribute->GetName() == name)
        {
            attribute->SetValue(value);
            return;
        }
    }
    element->AddAttribute(name, value);
}

// Needed for string literals: without this overload a const char* would convert to bool in
// preference to wxString, and "abc" would be stored as "1". The bytes are taken as UTF-8, and null
// is written as an empty value.
void Set(wxXmlNode* element, const wxString& name, const char* value)
{
    Set(element, name, wxString::FromUTF8(value ? value : ""));
}

void Set(wxXmlNode* element, const wxString& name, const wchar_t* value)
{
    Set(element, name, wxString(value ? value : L""));
}

void Set(wxXmlNode* element, const wxString& name, int value)
{
    Set(element, name, wxString::FromAscii(std::to_string(value).c_str()));
}

void Set(wxXmlNode* element, const wxString& name, long value)
{
    Set(element, name, wxString::FromAscii(std::to_string(value).c_str()));
}

void Set(wxXmlNode* element, const wxString& name, unsigned int value)
{
    Set(element, name, wxString::FromAscii(std::to_string(value).c_str()));
}

void Set(wxXmlNode* element, const wxString& name, unsigned long value)
{
    Set(element, name, wxString::FromAscii(std::to_string(value).c_str()));
}

void Set(wxXmlNode* element, const wxString& name, double value, int precision)
{
    Set(element, name, DoubleText(value, precision));
}

void Set(wxXmlNode* element, const wxString& name, bool value)
{
    Set(element, name, BoolText(value));
}

void Get(const wxXmlNode* element, const wxString& name, wxString& target)
{
    Find(element, name, target);
}

void Get(const wxXmlNode* element, const wxString& name, wxString& target, const wxString& fallback)
{
    target = fallback;
    Find(element, name, target);
}

wxString GetText(const wxXmlNode* element, const wxString& name, const wxString& fallback)
{
    wxString text = fallback;
    Find(element, name, text);
    return text;
}

void Get(const wxXmlNode* element, const wxString& name, std::string& target)
{
    wxString text;
    if (Find(element, name, text))
        target = Narrow(text);
}

// Text that does not parse or lies outside 32 bits leaves target unchanged, just as a missing
// attribute does; 2147483648 is ignored, not clamped.
void Get(const wxXmlNode* element, const wxString& name, int& target)
{
    std::int64_t value = 0;
    if (GetInteger(element, name, kInt32Min, kInt32Max, value))
        target = static_cast<int>(value);
}

void Get(const wxXmlNode* element, const wxString& name, int& target, int fallback)
{
    target = fallback;
    Get(element, name, target);
}

// Limited to the 32-bit range even where long has 64 bits.
void Get(const wxXmlNode* element, const wxString& name, long& target)
{
    std::int64_t value = 0;
    if (GetInteger(element, name, kInt32Min, kInt32Max, value))
        target = static_cast<long>(value);
}

void Get(const wxXmlNode* element, const wxString& name, long& target, long fallback)
{
    target = fallback;
    Get(element, name, target);
}

void Get(const wxXmlNode* element, const wxString& name, unsigned int& target)
{
    std::int64_t value = 0;
    if (GetInteger(element, name, 0, kUInt32Max, value))
        target = static_cast<unsigned int>(value);
}

void Get(const wxXmlNode* element, const wxString& name, unsigned int& target, unsigned int fallback)
{
    target = fallback;
    Get(element, name, target);
}

void Get(const wxXmlNode* element, const wxString& name, unsigned long& target)
{
    std::int64_t value = 0;
    // Negative numbers are accepted and wrap modulo 2^32: -1 becomes 4294967295 and -4294967295
    // becomes 1. The cast goes through uint32_t so that the result is the same where unsigned long
    // has 64 bits.
    if (GetInteger(element, name, -kUInt32Max, kUInt32Max, value))
        target = static_cast<std::uint32_t>(value);
}

void Get(const wxXmlNode* element, const wxString& name, unsigned long& target, unsigned long fallback)
{
    target = fallback;
    Get(element, name, target);
}

void Get(const wxXmlNode* element, const wxString& name, double& target)
{
    wxString text;
    if (Find(element, name, text))
        ParseLeadingDouble(Narrow(text), target);
}

void Get(const wxXmlNode* element, const wxString& name, double& target, double fallback)
{
    target = fallback;
    Get(element, name, target);
}

void Get(const wxXmlNode* element, const wxString& name, bool& target)
{
    wxString text;
    // Only the exact text "1" is true; any other value present, "true" or an empty one included,
    // sets false instead of keeping target.
    if (Find(element, name, text))
        target = text == "1";
}

void Get(const wxXmlNode* element, const wxString& name, bool& target, bool fallback)
{
    target = fallback;
    Get(element, name, target);
}

} // namespace XmlAttr

namespace
{

// These are built during static initialisation, so the functions below must not be called from
// initialisers of static objects elsewhere.
const wxString kValue = "Value";
const wxString kComment = "Comment";

wxXmlNode* AddKeyElement(wxXmlNode* parent, const wxString& key, const wxString& value, const wxString& comment)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, key);
    element->AddAttribute(kValue, value);
    if (!comment.empty())
        element->AddAttribute(kComment, comment);
    // With a parent, the parent's destructor deletes the element; with null the element stays
    // unattached and the caller must delete it.
    if (parent)
        parent->AddChild(element);
    return element;
}

} // namespace

wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, int value, const wxString& comment)
{
    return AddKeyElement(parent, key, wxString::FromAscii(std::to_string(value).c_str()), comment);
}

wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, const wxString& value, const wxString& comment)
{
    return AddKeyElement(parent, key, value, comment);
}

// Exists for the same reason as the const char* overload of XmlAttr::Set: a literal would
// otherwise pick bool.
wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, const char* value, const wxString& comment)
{
    return AddKeyElement(parent, key, wxString::FromUTF8(value ? value : ""), comment);
}

wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, bool value, const wxString& comment)
{
    return AddKeyElement(parent, key, BoolText(value), comment);
}

wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, double value, const wxString& comment)
{
    return AddKeyElement(parent, key, DoubleText(value), comment);
}

// Works on the element itself, not on its parent; a null element or a missing Value keeps target,
// so a default can be set beforehand.
void ReadXmlValue(const wxXmlNode* keyElement, int& target)
{
    XmlAttr::Get(keyElement, kValue, target);
}

void ReadXmlValue(const wxXmlNode* keyElement, double& target)
{
    XmlAttr::Get(keyElement, kValue, target);
}

void ReadXmlValue(const wxXmlNode* keyElement, wxString& target)
{
    XmlAttr::Get(keyElement, kValue, target);
}

void ReadXmlValue(const wxXmlNode* keyElement, std::string& target)
{
    XmlAttr::Get(keyElement, kValue, target);
}

void ReadXmlValue(const wxXmlNode* keyElement, bool& target)
{
    XmlAttr::Get(keyElement, kValue, target);
}
