/*
 * Checks how a loop's title is built and how its index, description and type pass through XML and
 * property changes. The XML tests work on elements built in memory: one object saves, and a second
 * with different starting values loads the same element. The later tests pin down which input
 * leaves a field as it was.
 */
#include "controller/Controller.h"

#include <gtest/gtest.h>
#include <wx/variant.h>
#include <wx/xml/xml.h>

#include <memory>

namespace {

wxString Attribute(const wxXmlNode& element, const wxString& name)
{
    // The fallback text tells an absent attribute from one that is present but empty.
    return element.GetAttribute(name, "<missing>");
}

// The names of the element's attributes in the order they stand.
std::vector<wxString> AttributeNames(const wxXmlNode& element)
{
    std::vector<wxString> names;
    for (const wxXmlAttribute* a = element.GetAttributes(); a != nullptr; a = a->GetNext())
        names.push_back(a->GetName());
    return names;
}

} // namespace

TEST(Controller, TitleIsTypeAndNumberWithOptionalDescription)
{
    ControllerGeneric valve("Valve", 7, "Main");
    EXPECT_EQ(valve.GetTitle(false), "Valve7");
    EXPECT_EQ(valve.GetTitle(true), "Valve7: Main");
    valve.SetDescription("");
    EXPECT_EQ(valve.GetTitle(true), "Valve7: ");
    EXPECT_EQ(valve.GetType(), "Valve");
}

TEST(Controller, XmlCarriesIndexDescriptionAndType)
{
    const ControllerGeneric written("Pump", -12, "Feed <A> & \"B\"");
    wxXmlNode element(wxXML_ELEMENT_NODE, "Button");
    // Set before saving, so the order check below shows that SaveXml appends and keeps what the
    // element already holds.
    element.AddAttribute("left", "10");
    written.SaveXml(&element);
    EXPECT_EQ(AttributeNames(element), (std::vector<wxString>{"left", "index", "description", "type"}));
    EXPECT_EQ(Attribute(element, "index"), "-12");

    ControllerGeneric read("Base", 1, "");
    read.LoadXml(&element);
    EXPECT_EQ(read.GetIndex(), -12);
    EXPECT_EQ(read.GetDescription(), "Feed <A> & \"B\"");
    EXPECT_EQ(read.GetType(), "Pump");
}

TEST(Controller, MissingOrUnreadableAttributesKeepTheFields)
{
    ControllerGeneric loop("Valve", 4, "Kept");
    wxXmlNode element(wxXML_ELEMENT_NODE, "Button");
    // "x42" does not parse as a number, so index stays 4; the other two attributes are absent.
    element.AddAttribute("index", "x42");
    loop.LoadXml(&element);
    EXPECT_EQ(loop.GetIndex(), 4);
    EXPECT_EQ(loop.GetDescription(), "Kept");
    EXPECT_EQ(loop.GetType(), "Valve");

    wxXmlNode empty(wxXML_ELEMENT_NODE, "Button");
    // Present but empty counts as a value: it replaces "Kept", where an absent attribute did not.
    empty.AddAttribute("description", "");
    loop.LoadXml(&empty);
    EXPECT_EQ(loop.GetDescription(), "");
}

TEST(Controller, BasicPageTakesItsTwoProperties)
{
    struct Case
    {
        const char* name;
        wxVariant value;
        bool claimed;
        int index;
        const char* description;
    };
    // Claiming a property and changing the field are separate: the text "12" for the index is
    // claimed, yet the index stays 3.
    const Case cases[] = {
        {"controllerindex", wxVariant(9L), true, 9, "Old"},
        {"controllerindex", wxVariant("12"), true, 3, "Old"},
        {"controllerdescription", wxVariant("New text"), true, 3, "New text"},
        {"controllerdescription", wxVariant(5L), true, 3, "Old"},
        {"updateinterval", wxVariant(1.0), false, 3, "Old"},
    };
    for (const auto& c : cases)
    {
        // A new loop for each row, so one row's change cannot reach the next.
        std::unique_ptr<Controller> loop = std::make_unique<ControllerGeneric>("Valve", 3, "Old");
        EXPECT_EQ(loop->OnPropertyChanged(c.name, c.value), c.claimed) << c.name;
        EXPECT_EQ(loop->GetIndex(), c.index) << c.name;
        EXPECT_EQ(loop->GetDescription(), c.description) << c.name;
    }
}
