/*
 * Checks that notes text survives being written as an XML element and parsed back, and that older
 * spellings still read. One helper takes the whole way through the writer and saved text; the
 * other feeds literal XML to ReadNotesElement, which tests the reader alone.
 */
#include "app/NotesElement.h"

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <gtest/gtest.h>

namespace {

// Writes the notes into a project-like document, saves it to text and parses
// that text again, as a save and a later load would.
wxString ThroughAFile(const wxString& notes)
{
    wxXmlDocument document;
    document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Application"));
    WriteNotesElement(document.GetRoot(), notes);
    wxStringOutputStream out;
    // Saved with indentation, so whitespace leaking from the layout into the notes would show.
    EXPECT_TRUE(document.Save(out, 2));
    wxStringInputStream in(out.GetString());
    wxXmlDocument reread;
    EXPECT_TRUE(reread.Load(in));
    return ReadNotesElement(reread.GetRoot()->GetChildren());
}

wxString ReadFromText(const wxString& xml)
{
    wxStringInputStream in(xml);
    wxXmlDocument document;
    EXPECT_TRUE(document.Load(in));
    return ReadNotesElement(document.GetRoot());
}

} // namespace

TEST(NotesElement, EveryTextComesBackExactly)
{
    // These are texts XML handles badly: the end mark of a CDATA section, a CR that parsers turn
    // into LF, and control characters XML 1.0 forbids.
    const wxString cases[] = {
        "first\nsecond",          "a backslash and n: \\n stays",  "ends a section ]]> here", "]]>]]>",
        "",                      "tab\tand CR LF\r\n",              "bell \a and escape \x1b", wxString::FromUTF8("Ümlaut ✓"),
        "  leading blanks kept",
    };
    for (const wxString& notes : cases)
        EXPECT_EQ(ThroughAFile(notes), notes) << notes;
}

TEST(NotesElement, EmptyNotesAreABareElement)
{
    wxXmlDocument document;
    document.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, "Application"));
    WriteNotesElement(document.GetRoot(), wxString());
    const wxXmlNode* notes = document.GetRoot()->GetChildren();
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->GetName(), "Notes");
    EXPECT_EQ(notes->GetChildren(), nullptr);
    EXPECT_EQ(notes->GetAttributes(), nullptr);
}

TEST(NotesElement, OlderFilesReadWithEscapedLineFeeds)
{
    // The file holds a backslash and an n here, which must read as one line feed.
    EXPECT_EQ(ReadFromText("<Notes><![CDATA[first\\nsecond]]></Notes>"), "first\nsecond");
    EXPECT_EQ(ReadFromText("<Notes>plain\\ntext</Notes>"), "plain\ntext");
    EXPECT_EQ(ReadFromText("<Notes/>"), "");
}
