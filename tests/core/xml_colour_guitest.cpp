/*
 * Checks that colours are written to XML attributes in CSS form with a decimal point in any
 * locale, and that several notations are read back.
 */
#include "core/ui/XmlColour.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include <wx/xml/xml.h>

namespace
{

TEST(XmlColour, WritesCssAndReadsEveryForm)
{
    // Copied at once, since a later setlocale call may overwrite the returned text.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;

    wxXmlNode element(wxXML_ELEMENT_NODE, "Trace");
    XmlAttr::Set(&element, "colour", wxColour(255, 128, 0));
    XmlAttr::Set(&element, "shade", wxColour(10, 20, 30, 128));
    const wxString opaque = element.GetAttribute("colour");
    const wxString translucent = element.GetAttribute("shade");

    wxColour read;
    XmlAttr::Get(&element, "shade", read);
    // The locale is put back before the first check, so a failure cannot leave the comma to later
    // tests.
    std::setlocale(LC_ALL, previous.c_str());

    EXPECT_TRUE(comma) << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(opaque, "rgb(255, 128, 0)");
    // Alpha 128 of 255 is 0.50196, written as 0.502; times 255 that is 128.01, which gives 128
    // again.
    EXPECT_EQ(translucent, "rgba(10, 20, 30, 0.502)");
    EXPECT_EQ(read, wxColour(10, 20, 30, 128));

    struct Case
    {
        const char* text;
        wxColour expected;
    };
    const Case cases[] = {{"rgb(1, 2, 3)", wxColour(1, 2, 3)},
                          {"#0A0B0C", wxColour(10, 11, 12)},
                          {"red", wxColour(255, 0, 0)},
                          {"no colour", wxColour(7, 7, 7)}};
    for (const Case& c : cases)
    {
        wxXmlNode other(wxXML_ELEMENT_NODE, "Trace");
        other.AddAttribute("colour", c.text);
        // An unreadable text leaves this colour as it was.
        wxColour colour(7, 7, 7);
        XmlAttr::Get(&other, "colour", colour);
        EXPECT_EQ(colour, c.expected) << c.text;
    }

    wxColour fallback(1, 1, 1);
    XmlAttr::Get(&element, "missing", fallback, wxColour(9, 9, 9));
    EXPECT_EQ(fallback, wxColour(9, 9, 9));
}

} // namespace
