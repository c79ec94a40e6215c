/*
 * Converts colours to CSS text and back for XML attributes, on top of the text forms of Set and
 * Find.
 */
#include "core/ui/XmlColour.h"

#include "core/NumberText.h"

wxString ColourCssText(const wxColour& colour)
{
    const int red = colour.Red();
    const int green = colour.Green();
    const int blue = colour.Blue();
    if (colour.Alpha() == wxALPHA_OPAQUE)
        return wxString::Format("rgb(%d, %d, %d)", red, green, blue);
    // An alpha of 128 gives 128 / 255 = 0.50196, written as 0.502.
    const std::string alpha = FormatDouble(colour.Alpha() / 255.0, 3);
    return wxString::Format("rgba(%d, %d, %d, %s)", red, green, blue, alpha);
}

namespace XmlAttr
{

void Set(wxXmlNode* element, const wxString& name, const wxColour& value)
{
    Set(element, name, ColourCssText(value));
}

void Get(const wxXmlNode* element, const wxString& name, wxColour& target)
{
    wxString text;
    wxColour parsed;
    // Parsing into a separate colour leaves the target untouched when the attribute is missing or
    // its text is no colour.
    if (Find(element, name, text) && parsed.Set(text))
        target = parsed;
}

void Get(const wxXmlNode* element, const wxString& name, wxColour& target, const wxColour& fallback)
{
    target = fallback;
    Get(element, name, target);
}

} // namespace XmlAttr
