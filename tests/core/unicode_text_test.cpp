// What the program writes as UTF-8 or XML must read back: the texts it holds
// may carry lone surrogates and control characters from wherever they came.
#include "core/UnicodeText.h"
#include "core/AtomicFile.h"
#include "core/CsvText.h"
#include "core/XmlDocumentText.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/xml/xml.h>

#include <vector>

namespace
{

wxString Of(std::initializer_list<wxUint32> codePoints)
{
    wxString text;
    for (const wxUint32 c : codePoints)
        text += wxUniChar(c);
    return text;
}

constexpr wxUint32 R = ReplacementCharacter;

wxString LineFeeds(wxString text)
{
    text.Replace("\r", "\n");
    return text;
}

// One character of every class, between two letters: what UTF-8 and what XML
// keep of it.
const struct CodePointClass
{
    const char* name;
    wxUint32 c;
    wxUint32 inUtf8;
    wxUint32 inXml;
} codePointClasses[] = {
    {"NUL", 0x0, 0x0, R},
    {"C0 control", 0x1, 0x1, R},
    {"tab", 0x9, 0x9, 0x9},
    {"line feed", 0xA, 0xA, 0xA},
    {"vertical tab", 0xB, 0xB, R},
    {"form feed", 0xC, 0xC, R},
    {"carriage return", 0xD, 0xD, 0xD},
    {"last C0 control", 0x1F, 0x1F, R},
    {"space", 0x20, 0x20, 0x20},
    {"markup", '<', '<', '<'},
    {"DEL", 0x7F, 0x7F, 0x7F},
    {"C1 control", 0x85, 0x85, 0x85},
    {"Latin-1", 0xE4, 0xE4, 0xE4},
    {"last before surrogates", 0xD7FF, 0xD7FF, 0xD7FF},
    {"lone high surrogate", 0xD800, R, R},
    {"lone low surrogate", 0xDFFF, R, R},
    {"private use", 0xE000, 0xE000, 0xE000},
    {"replacement character", 0xFFFD, 0xFFFD, 0xFFFD},
    {"noncharacter FFFE", 0xFFFE, 0xFFFE, R},
    {"noncharacter FFFF", 0xFFFF, 0xFFFF, R},
    {"supplementary", 0x1F600, 0x1F600, 0x1F600},
    {"last code point", 0x10FFFF, 0x10FFFF, 0x10FFFF},
    {"beyond Unicode", 0x110000, R, R},
};

TEST(UnicodeText, SurrogatePairsJoinAndEverythingElseUnencodableIsReplaced)
{
    for (const CodePointClass& c : codePointClasses)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidUnicode(Of({'a', c.c, 'b'})), Of({'a', c.inUtf8, 'b'}));
        EXPECT_EQ(XmlCarriableText(Of({'a', c.c, 'b'})), Of({'a', c.inXml, 'b'}));
        // What is written as UTF-8 is what a strict decoder reads back.
        EXPECT_EQ(DecodeCsvBytes(ValidUtf8(Of({'a', c.c, 'b'}))), Of({'a', c.inUtf8, 'b'}));
    }
    EXPECT_EQ(ValidUnicode(Of({0xD83D, 0xDE00, 'x'})), Of({0x1F600, 'x'}));
    EXPECT_EQ(ValidUnicode(Of({0xDE00, 0xD83D})), Of({R, R})) << "in the wrong order they are no pair";
    EXPECT_EQ(XmlCarriableText(Of({0xD83D, 0xDE00})), Of({0x1F600}));
}

// Every class through the program's XML writer and the toolkit's reader, in
// an attribute, an element's text, a CDATA section and a comment.
TEST(XmlDocumentText, EveryCodePointClassIsWrittenSoThatTheFileReadsBack)
{
    TempDir folder;
    for (const CodePointClass& c : codePointClasses)
    {
        SCOPED_TRACE(c.name);
        const wxString text = Of({'a', c.c, 'b'});
        wxXmlDocument document;
        document.AppendToProlog(new wxXmlNode(wxXML_COMMENT_NODE, "", text));
        auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Project");
        document.SetRoot(root);
        root->AddAttribute("description", text);
        auto* notes = new wxXmlNode(root, wxXML_ELEMENT_NODE, "Notes");
        notes->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "", text));
        auto* script = new wxXmlNode(root, wxXML_ELEMENT_NODE, "Script");
        script->AddChild(new wxXmlNode(wxXML_CDATA_SECTION_NODE, "", text));

        ASSERT_TRUE(SaveXmlAtomically(document, folder / "project.xml"));
        EXPECT_EQ(root->GetAttribute("description"), text) << "the caller's document is left as it was";

        wxLogNull quiet;
        wxXmlDocument read;
        ASSERT_TRUE(read.Load(wxString::FromUTF8((folder / "project.xml").string())));
        const wxString expected = Of({'a', c.inXml, 'b'});
        EXPECT_EQ(read.GetRoot()->GetAttribute("description"), expected);
        // Attributes keep a carriage return exactly; texts, CDATA sections
        // and comments may come back with a line feed in its place.
        EXPECT_EQ(LineFeeds(read.GetRoot()->GetChildren()->GetNodeContent()), LineFeeds(expected));
        EXPECT_EQ(LineFeeds(read.GetRoot()->GetChildren()->GetNext()->GetNodeContent()), LineFeeds(expected));
        EXPECT_EQ(LineFeeds(read.GetDocumentNode()->GetChildren()->GetContent()), LineFeeds(expected));
    }
}

TEST(XmlDocumentText, ACarriableDocumentIsWrittenUnchanged)
{
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Project");
    document.SetRoot(root);
    root->AddAttribute("name", wxString::FromUTF8("K\xC3\xBChler\t3\n\xF0\x9F\x98\x80"));
    EXPECT_TRUE(IsXmlCarriable(document));
    root->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "", Of({'x', 0x1B})));
    EXPECT_FALSE(IsXmlCarriable(document));
    MakeXmlCarriable(document);
    EXPECT_TRUE(IsXmlCarriable(document));
    EXPECT_EQ(root->GetChildren()->GetContent(), Of({'x', R}));
    EXPECT_EQ(root->GetAttribute("name"), wxString::FromUTF8("K\xC3\xBChler\t3\n\xF0\x9F\x98\x80"));
}

} // namespace
