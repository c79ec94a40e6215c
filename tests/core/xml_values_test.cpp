/*
 * Checks how numbers, flags and texts are stored in XML attributes and read back. XmlAttr works on
 * a named attribute of a node, while AddXmlValue appends a child element whose Value attribute
 * ReadXmlValue reads. Numbers keep their C form whatever the locale. A number read that finds
 * nothing usable leaves its target alone unless a fallback is given, so the tests preset targets
 * with telltale values. Some tests stay with nodes in memory, others send a document through the
 * writer and the parser.
 */
#include "core/XmlValues.h"

#include "core/AtomicFile.h"

#include "CommaLocale.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

namespace
{

wxString AttrText(const wxXmlNode& element, const wxString& name)
{
    return element.GetAttribute(name, "<missing>");
}

TEST(XmlValues, DoublesAreWrittenInCForms)
{
    struct Case
    {
        double value;
        // At -1 the number gets up to six significant digits, so 1234567 becomes 1.23457e+06. From
        // 0 upwards it is the count of decimals, as in 60.000 for 3. A precision of -2 leaves an
        // empty attribute, not a missing one.
        int precision;
        const char* written;
    };
    // With no decimals 0.5 gives 0 and 1.5 gives 2: ties go to the even digit, as printf rounds
    // them.
    const Case cases[] = {{0.5, -1, "0.5"},        {60.0, -1, "60"},     {0.001, -1, "0.001"},
                          {0.00001, -1, "1e-05"},  {1234567.0, -1, "1.23457e+06"},
                          {-2.5, -1, "-2.5"},      {0.5, 0, "0"},        {1.5, 0, "2"},
                          {3.14159, 2, "3.14"},    {60.0, 3, "60.000"},  {1.0, -2, ""}};
    for (const Case& c : cases)
    {
        wxXmlNode element(wxXML_ELEMENT_NODE, "Loop");
        XmlAttr::Set(&element, "v", c.value, c.precision);
        EXPECT_EQ(AttrText(element, "v"), c.written) << c.value << " with precision " << c.precision;
    }
}

TEST(XmlValues, DoublesIgnoreADecimalCommaLocale)
{
    CommaLocale comma;
    ASSERT_TRUE(comma.Active()) << "the de_DE.UTF-8 locale is not installed (scripts/install-deps installs it)";
    // Proves that the comma is really in force; under a decimal point the checks below would pass
    // without testing anything.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    wxXmlNode element(wxXML_ELEMENT_NODE, "Loop");
    XmlAttr::Set(&element, "gain", 0.5);
    XmlAttr::Set(&element, "fixed", 2.25, 2);
    wxXmlNode* key = AddXmlValue(&element, "Gain", 0.5);
    EXPECT_EQ(AttrText(element, "gain"), "0.5");
    EXPECT_EQ(AttrText(element, "fixed"), "2.25");
    EXPECT_EQ(AttrText(*key, "Value"), "0.5");

    double read = 0.0;
    XmlAttr::Get(&element, "gain", read);
    EXPECT_EQ(read, 0.5);
    // Reset so that the value from the first read cannot make the second one pass.
    read = 0.0;
    ReadXmlValue(key, read);
    EXPECT_EQ(read, 0.5);
}

TEST(XmlValues, IntsTakeTheLeadingNumberWhenItFits)
{
    struct Case
    {
        const char* text;
        int expected; // the previous value 7 when the text is not taken
    };
    // Reading skips leading blanks and stops at the first character that does not fit, so 3,75
    // gives 3. Two signs are no number. A value one past either end of the int range is refused,
    // not clamped.
    const Case cases[] = {{"42", 42},   {" 42", 42},  {"42x", 42},  {"x42", 7},   {"", 7},
                          {"+5", 5},    {"-12", -12}, {"3,75", 3},  {"+-5", 7},
                          {"-2147483648", std::numeric_limits<int>::min()},
                          {"2147483647", std::numeric_limits<int>::max()},
                          {"2147483648", 7},           {"-2147483649", 7}, {"99999999999999999999", 7}};
    for (const Case& c : cases)
    {
        wxXmlNode element(wxXML_ELEMENT_NODE, "Group");
        element.AddAttribute("scanrate", c.text);
        int value = 7;
        XmlAttr::Get(&element, "scanrate", value);
        EXPECT_EQ(value, c.expected) << "int, text \"" << c.text << "\"";
        // Even where long has 64 bits, 2147483648 must leave the 7 in place: a long is held to the
        // range of int.
        long wide = 7;
        XmlAttr::Get(&element, "scanrate", wide);
        EXPECT_EQ(wide, c.expected) << "long, text \"" << c.text << "\"";
    }
}

TEST(XmlValues, UnsignedReadsKeepTheirRules)
{
    struct Case
    {
        const char* text;
        unsigned int asUnsignedInt;
        unsigned long asUnsignedLong;
    };
    // A minus sign is refused for unsigned int but wraps at 32 bits for unsigned long: -1 gives
    // 4294967295, and -4294967295 gives 4294967296 - 4294967295 = 1. The value 4294967296 itself
    // is too large for both, so both keep their 9.
    const Case cases[] = {
        {"4294967295", 4294967295u, 4294967295ul},
        {"-1", 9u, 4294967295ul},
        {"-4294967295", 9u, 1ul},
        {"4294967296", 9u, 9ul},
        {"12abc", 12u, 12ul},
    };
    for (const Case& c : cases)
    {
        wxXmlNode element(wxXML_ELEMENT_NODE, "Tag");
        element.AddAttribute("n", c.text);
        unsigned int u = 9;
        unsigned long ul = 9;
        XmlAttr::Get(&element, "n", u);
        XmlAttr::Get(&element, "n", ul);
        EXPECT_EQ(u, c.asUnsignedInt) << c.text;
        EXPECT_EQ(ul, c.asUnsignedLong) << c.text;
    }
}

TEST(XmlValues, DoubleReadsTakeTheLeadingCNumber)
{
    struct Case
    {
        const char* text;
        double expected; // -1 when not taken
    };
    // A comma ends the number even here, so 3,75 reads as 3. The text 1e999 is beyond the range of
    // a double and counts as not taken, rather than becoming infinity.
    const Case cases[] = {{"7.5e2", 750.0}, {" 0.25", 0.25}, {"1.5kg", 1.5}, {"3,75", 3.0}, {"-1e-3", -0.001},
                          {"+2", 2.0},      {"abc", -1.0},   {"", -1.0},     {"1e999", -1.0}};
    for (const Case& c : cases)
    {
        wxXmlNode element(wxXML_ELEMENT_NODE, "Tag");
        element.AddAttribute("d", c.text);
        double value = -1.0;
        XmlAttr::Get(&element, "d", value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
    wxXmlNode element(wxXML_ELEMENT_NODE, "Tag");
    // Infinity written out as a word is accepted, unlike a number that overflows.
    element.AddAttribute("d", "inf");
    double value = 0.0;
    XmlAttr::Get(&element, "d", value);
    EXPECT_EQ(value, std::numeric_limits<double>::infinity());
}

TEST(XmlValues, BoolsAreOneAndZero)
{
    wxXmlNode element(wxXML_ELEMENT_NODE, "Tag");
    XmlAttr::Set(&element, "on", true);
    XmlAttr::Set(&element, "off", false);
    EXPECT_EQ(AttrText(element, "on"), "1");
    EXPECT_EQ(AttrText(element, "off"), "0");

    // Flags are stricter than numbers: neither a leading blank nor a further digit is tolerated,
    // so " 1" and "10" are both false.
    for (const char* text : {"true", " 1", "", "0", "yes", "10"})
    {
        wxXmlNode other(wxXML_ELEMENT_NODE, "Tag");
        other.AddAttribute("flag", text);
        // Starts as true because an unrecognised text must overwrite the flag with false, where a
        // number would have kept its old value.
        bool value = true;
        XmlAttr::Get(&other, "flag", value);
        EXPECT_FALSE(value) << '"' << text << '"';
    }
    bool value = false;
    XmlAttr::Get(&element, "on", value);
    EXPECT_TRUE(value);
}

TEST(XmlValues, MissingAttributesKeepTheTargetOrTakeTheFallback)
{
    wxXmlNode element(wxXML_ELEMENT_NODE, "Tag");
    element.AddAttribute("bad", "x");

    // The variable is carried through the steps: 5 survives a missing attribute, 9 comes from the
    // fallback, and 11 replaces it because an unreadable text counts like a missing one.
    int number = 5;
    XmlAttr::Get(&element, "missing", number);
    EXPECT_EQ(number, 5);
    XmlAttr::Get(&element, "missing", number, 9);
    EXPECT_EQ(number, 9);
    XmlAttr::Get(&element, "bad", number, 11);
    EXPECT_EQ(number, 11);

    double ratio = 1.5;
    XmlAttr::Get(&element, "bad", ratio, 2.5);
    EXPECT_EQ(ratio, 2.5);
    bool flag = false;
    XmlAttr::Get(&element, "missing", flag, true);
    EXPECT_TRUE(flag);

    wxString text = "kept";
    XmlAttr::Get(&element, "missing", text);
    EXPECT_EQ(text, "kept");
    XmlAttr::Get(&element, "missing", text, "fallback");
    EXPECT_EQ(text, "fallback");
    EXPECT_EQ(XmlAttr::GetText(&element, "missing", "other"), "other");
    // GetText also accepts a null node and then returns the fallback.
    EXPECT_EQ(XmlAttr::GetText(nullptr, "missing", "none"), "none");
}

TEST(XmlValues, TextsRoundTripThroughAWrittenDocument)
{
    TempDir dir;
    const wxString path = (dir / "values.xml").string();
    // Holds the five characters that XML markup reserves, plus one two-byte and one three-byte
    // UTF-8 character.
    const wxString special = wxString::FromUTF8("a<b & \"c\" > 'd' \xC3\xA4\xE2\x82\xAC");
    {
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Project");
        XmlAttr::Set(root, "name", special);
        XmlAttr::Set(root, "empty", "");
        XmlAttr::Set(root, "min", std::numeric_limits<int>::min());
        XmlAttr::Set(root, "umax", 4294967295ul);
        XmlAttr::Set(root, "rate", 0.1);
        XmlAttr::Set(root, "on", true);
        wxXmlDocument document;
        // The document owns the root from here on and deletes it at the end of the block, so what
        // is read below can only come from the file.
        document.SetRoot(root);
        ASSERT_TRUE(document.Save(path));
    }
    wxXmlDocument document;
    ASSERT_TRUE(document.Load(path));
    const wxXmlNode* root = document.GetRoot();

    wxString name;
    // Starts filled to show that an empty attribute is a value and replaces the target, unlike a
    // missing one.
    wxString empty = "not empty";
    std::string narrow;
    int minimum = 0;
    unsigned long umax = 0;
    double rate = 0.0;
    bool on = false;
    XmlAttr::Get(root, "name", name);
    XmlAttr::Get(root, "empty", empty);
    // The same attribute read into a std::string must arrive as UTF-8 bytes.
    XmlAttr::Get(root, "name", narrow);
    XmlAttr::Get(root, "min", minimum);
    XmlAttr::Get(root, "umax", umax);
    XmlAttr::Get(root, "rate", rate);
    XmlAttr::Get(root, "on", on);
    EXPECT_EQ(name, special);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(narrow, std::string(special.utf8_str()));
    EXPECT_EQ(AttrText(*root, "min"), "-2147483648");
    EXPECT_EQ(minimum, std::numeric_limits<int>::min());
    EXPECT_EQ(umax, 4294967295ul);
    // The exact comparison holds because 0.1 fits in six significant digits and the text reads
    // back as the same double.
    EXPECT_EQ(rate, 0.1);
    EXPECT_TRUE(on);
}

TEST(XmlValues, SetReplacesAnAttributeOfTheSameName)
{
    wxXmlNode element(wxXML_ELEMENT_NODE, "Tag");
    XmlAttr::Set(&element, "a", 1);
    XmlAttr::Set(&element, "b", 2);
    // The repeated name must change the first attribute in place, keeping it ahead of b. A second
    // attribute called a would make the XML malformed, which the reload at the end would reveal.
    XmlAttr::Set(&element, "a", 3);

    wxString order;
    for (const wxXmlAttribute* attribute = element.GetAttributes(); attribute; attribute = attribute->GetNext())
        order += attribute->GetName() + "=" + attribute->GetValue() + ";";
    EXPECT_EQ(order, "a=3;b=2;");

    wxXmlDocument document;
    // The document deletes its root, so it gets a copy on the heap; the original lives on the
    // stack.
    document.SetRoot(new wxXmlNode(element));
    wxStringOutputStream out;
    ASSERT_TRUE(document.Save(out));
    wxStringInputStream in(out.GetString());
    wxXmlDocument reread;
    EXPECT_TRUE(reread.Load(in));
}

TEST(XmlValues, KeyElementsHoldValueThenComment)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, "MPCController");
    // The returned nodes belong to root, which deletes them with itself; the pointers serve only
    // for looking.
    wxXmlNode* first = AddXmlValue(&root, "Type_of_Process", 2, "0 self-regulating, 2 integrating");
    wxXmlNode* second = AddXmlValue(&root, "Name", "Loop one");
    wxXmlNode* third = AddXmlValue(&root, "Learning", true);
    // An empty comment writes no Comment attribute at all, so Value is the only one on this node.
    wxXmlNode* fourth = AddXmlValue(&root, "Gain", 0.00001, "");
    // The literal is split because C is a hex digit and would otherwise be taken into the escape
    // before it.
    wxXmlNode* fifth = AddXmlValue(&root, "Units", std::string("\xC2\xB0" "C"));

    EXPECT_EQ(root.GetChildren(), first);
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(third->GetNext(), fourth);
    EXPECT_EQ(fourth->GetNext(), fifth);

    // Attributes form a linked list in writing order, so walking it checks that Value comes before
    // Comment.
    const wxXmlAttribute* attribute = first->GetAttributes();
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->GetName(), "Value");
    EXPECT_EQ(attribute->GetValue(), "2");
    ASSERT_NE(attribute->GetNext(), nullptr);
    EXPECT_EQ(attribute->GetNext()->GetName(), "Comment");
    EXPECT_EQ(fourth->GetAttributes()->GetValue(), "1e-05");
    EXPECT_EQ(fourth->GetAttributes()->GetNext(), nullptr);
    EXPECT_EQ(first->GetChildren(), nullptr);

    int kind = 0;
    wxString name;
    bool learning = false;
    double gain = 0.0;
    ReadXmlValue(first, kind);
    ReadXmlValue(second, name);
    ReadXmlValue(third, learning);
    ReadXmlValue(fourth, gain);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(name, "Loop one");
    EXPECT_TRUE(learning);
    EXPECT_EQ(gain, 0.00001);
    std::string units;
    ReadXmlValue(fifth, units);
    EXPECT_EQ(units, "\xC2\xB0" "C");
    EXPECT_EQ(fifth->GetAttribute("Value"), wxString::FromUTF8("\xC2\xB0" "C"));
}

TEST(XmlValues, KeyElementWithoutValueLeavesTheTarget)
{
    wxXmlNode root(wxXML_ELEMENT_NODE, "MPCController");
    // Passing the parent to the constructor attaches the node, and root then owns it.
    wxXmlNode* key = new wxXmlNode(&root, wxXML_ELEMENT_NODE, "Horizon");
    key->AddAttribute("Comment", "no value");
    // Each target starts with a value of its own; the element has only a Comment, which must not
    // be mistaken for its value.
    int horizon = 30;
    double gain = 1.5;
    wxString text = "kept";
    ReadXmlValue(key, horizon);
    ReadXmlValue(key, gain);
    ReadXmlValue(key, text);
    EXPECT_EQ(horizon, 30);
    EXPECT_EQ(gain, 1.5);
    EXPECT_EQ(text, "kept");
}

// Hostile texts as attributes and as key values, through the program's XML
// writer and the toolkit's reader: what XML can carry comes back exactly, a
// character it cannot carry comes back as U+FFFD, and the file always reads.
TEST(XmlValues, HostileTextsRoundTripThroughTheWriter)
{
    // Builds texts from code points, since a string literal would end at a NUL and a lone
    // surrogate has no valid UTF-8 form.
    const auto of = [](std::initializer_list<wxUint32> codePoints) {
        wxString text;
        for (const wxUint32 c : codePoints)
            text += wxUniChar(c);
        return text;
    };
    // Line breaks and tabs must return unchanged although a parser turns raw ones in an attribute
    // into blanks, so the writer has to store them as character references.
    const struct
    {
        const char* what;
        wxString text;
        wxString read;
    } cases[] = {
        {"markup", "<Tag a=\"1\"> & 'x' ]]> --", "<Tag a=\"1\"> & 'x' ]]> --"},
        {"line breaks and tab", "a\r\nb\rc\nd\te", "a\r\nb\rc\nd\te"},
        {"outer blanks", "  padded  ", "  padded  "},
        {"escape character", of({'T', 0x1B, '1'}), of({'T', 0xFFFD, '1'})},
        {"NUL and bell", of({0x0, 'x', 0x7}), of({0xFFFD, 'x', 0xFFFD})},
        {"lone surrogate", of({'P', 0xDC00, 'V'}), of({'P', 0xFFFD, 'V'})},
        {"outside the BMP", wxString::FromUTF8("\xF0\x9F\x8C\xA1 \xC2\xB0""C"),
         wxString::FromUTF8("\xF0\x9F\x8C\xA1 \xC2\xB0""C")},
    };
    TempDir dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            wxXmlDocument document;
            auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Project");
            document.SetRoot(root);
            XmlAttr::Set(root, "description", c.text);
            // The text serves as value and as comment, so both attributes of the key element are
            // put to the test.
            AddXmlValue(root, "Description", c.text, c.text);
            ASSERT_TRUE(SaveXmlAtomically(document, dir / "hostile.xml"));
        }
        // A fresh document, read after the written one has gone out of scope; each case overwrites
        // the same file.
        wxXmlDocument document;
        ASSERT_TRUE(document.Load(wxString::FromUTF8((dir / "hostile.xml").string())));
        wxString attribute;
        wxString value;
        XmlAttr::Get(document.GetRoot(), "description", attribute);
        ReadXmlValue(document.GetRoot()->GetChildren(), value);
        EXPECT_EQ(attribute, c.read);
        EXPECT_EQ(value, c.read);
        EXPECT_EQ(document.GetRoot()->GetChildren()->GetAttribute("Comment"), c.read);
    }
}

} // namespace
