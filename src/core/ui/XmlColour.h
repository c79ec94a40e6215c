#pragma once

#include "core/XmlValues.h"

#include <wx/colour.h>

// Colour attributes, kept apart from the other value forms because colours
// belong to the GUI library. Written in CSS syntax: "rgb(R, G, B)", or
// "rgba(R, G, B, A)" with A = alpha / 255 in three decimals when the colour is
// not fully opaque. Read with the toolkit's colour parser, which also takes
// "#RRGGBB" and colour names.
namespace XmlAttr
{

void Set(wxXmlNode* element, const wxString& name, const wxColour& value);
void Get(const wxXmlNode* element, const wxString& name, wxColour& target);
void Get(const wxXmlNode* element, const wxString& name, wxColour& target, const wxColour& fallback);

} // namespace XmlAttr

// The CSS text of a colour, whatever the locale.
wxString ColourCssText(const wxColour& colour);
