#pragma once

#include <string>

#include <wx/string.h>

class wxXmlNode;

// The written forms of values in every XML file of the program, so that a
// number, a flag or a text has one spelling everywhere: integers in decimal,
// doubles in C's "%g" form (or fixed with a given number of decimals) with "."
// as decimal point whatever the locale, booleans "1" and "0". The colour forms
// live in "core/ui/XmlColour.h" (colours belong to the GUI library).
//
// Reads take a number only when the text begins with one that fits the target
// (white space before it and characters after it are ignored); otherwise the
// target keeps its value. The forms with a fallback store it first. A null
// element is treated as an element without attributes.

// Project-file elements carry their values as attributes.
namespace XmlAttr
{

// Appends the attribute after those present; an attribute of the same name
// that is already there is replaced in place instead (a repeated attribute
// would make the file unreadable).
void Set(wxXmlNode* element, const wxString& name, const wxString& value);
void Set(wxXmlNode* element, const wxString& name, const char* value);
void Set(wxXmlNode* element, const wxString& name, const wchar_t* value);
void Set(wxXmlNode* element, const wxString& name, int value);
void Set(wxXmlNode* element, const wxString& name, long value);
void Set(wxXmlNode* element, const wxString& name, unsigned int value);
void Set(wxXmlNode* element, const wxString& name, unsigned long value);
// precision -1 writes "%g", 0 or more that many decimals in fixed form.
void Set(wxXmlNode* element, const wxString& name, double value, int precision = -1);
void Set(wxXmlNode* element, const wxString& name, bool value);

// Text: present but empty gives an empty text.
void Get(const wxXmlNode* element, const wxString& name, wxString& target);
void Get(const wxXmlNode* element, const wxString& name, wxString& target, const wxString& fallback);
wxString GetText(const wxXmlNode* element, const wxString& name, const wxString& fallback = wxString());
// Narrow text: the attribute's text in the program's narrow encoding (UTF-8).
void Get(const wxXmlNode* element, const wxString& name, std::string& target);

// int and long take only numbers within the 32-bit signed range, so that a
// file reads the same wherever it is read.
void Get(const wxXmlNode* element, const wxString& name, int& target);
void Get(const wxXmlNode* element, const wxString& name, int& target, int fallback);
void Get(const wxXmlNode* element, const wxString& name, long& target);
void Get(const wxXmlNode* element, const wxString& name, long& target, long fallback);
// unsigned int takes 0..4294967295; a negative number is not taken.
void Get(const wxXmlNode* element, const wxString& name, unsigned int& target);
void Get(const wxXmlNode* element, const wxString& name, unsigned int& target, unsigned int fallback);
// unsigned long wraps a negative number into 32 bits as C's strtoul does:
// "-1" gives 4294967295.
void Get(const wxXmlNode* element, const wxString& name, unsigned long& target);
void Get(const wxXmlNode* element, const wxString& name, unsigned long& target, unsigned long fallback);
void Get(const wxXmlNode* element, const wxString& name, double& target);
void Get(const wxXmlNode* element, const wxString& name, double& target, double fallback);
// True exactly for "1"; any other present text is false.
void Get(const wxXmlNode* element, const wxString& name, bool& target);
void Get(const wxXmlNode* element, const wxString& name, bool& target, bool fallback);

// The text of an attribute; false when the element has no such attribute.
bool Find(const wxXmlNode* element, const wxString& name, wxString& text);

} // namespace XmlAttr

// Key files hold one element per key under their root: the element is named by
// the key and carries "Value" and, when not empty, "Comment".

// Appends the key element as the last child of `parent` and returns it.
wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, int value, const wxString& comment = {});
wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, const wxString& value, const wxString& comment = {});
wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, const char* value, const wxString& comment = {});
wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, bool value, const wxString& comment = {});
// Always the "%g" form.
wxXmlNode* AddXmlValue(wxXmlNode* parent, const wxString& key, double value, const wxString& comment = {});

// Reads "Value" of the key element itself; the target keeps its value when the
// attribute is missing or its text cannot be read.
void ReadXmlValue(const wxXmlNode* keyElement, int& target);
void ReadXmlValue(const wxXmlNode* keyElement, double& target);
void ReadXmlValue(const wxXmlNode* keyElement, wxString& target);
void ReadXmlValue(const wxXmlNode* keyElement, std::string& target);
void ReadXmlValue(const wxXmlNode* keyElement, bool& target);
