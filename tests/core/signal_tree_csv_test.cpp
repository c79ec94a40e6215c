/*
 * Checks the CSV form of a signal tree: FormatSignalTreeCsv turns a label and groups into bytes,
 * and ParseSignalTreeCsv turns bytes back into content or gives nothing when it refuses them.
 * MemoryTree stands in for the real tree: it is filled by hand, written, and compared with a
 * second tree that took the parsed content through Replace. The first tests work on strings alone;
 * the fixture tests at the end go through ExportSignalTreeCsv and ImportSignalTreeCsv with files
 * in a temporary folder, including the cases where the tree or the disk must stay as it was.
 */
#include "core/SignalTreeCsv.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// Needed for literals outside ASCII: building a wxString straight from char* would go by the
// current locale.
wxString W(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// A signal tree held in memory, as the signal-tree panel's model holds one.
class MemoryTree : public CsvSignalTree
{
public:
    wxString GetServerLabel() const override { return label; }
    std::vector<CsvGroupRef> GetGroups() const override { return content.Refs(); }
    // Takes the new content whole, so the groups held before are gone. The label changes only if
    // the content brings one, and it is copied before the move empties replacement.
    void Replace(SignalTreeCsvContent replacement) override
    {
        ++replaced;
        if (replacement.serverLabel)
            label = *replacement.serverLabel;
        content = std::move(replacement);
    }

    // The record lives on the heap behind a unique_ptr, so the returned reference stays valid when
    // later calls make the vector grow.
    GroupData& AddGroup(const wxString& name, const wxString& description)
    {
        content.groups.push_back({std::make_unique<GroupData>(name, description), {}});
        return *content.groups.back().group;
    }
    // Adds to the group added last, so AddGroup must have been called first: back() on an empty
    // vector is undefined. Units are set afterwards because the constructor takes them only behind
    // all the range and filter settings.
    TagData& AddTag(const wxString& role, const wxString& address, const wxString& description, int datatype,
                    int access, const wxString& units)
    {
        auto& tags = content.groups.back().tags;
        tags.push_back(std::make_unique<TagData>(role, address, description, datatype, access));
        tags.back()->units = units;
        return *tags.back();
    }

    wxString label = "Plant server";
    SignalTreeCsvContent content;
    // Counts calls of Replace, so a test can tell a refused import, 0, from a completed one, 1.
    int replaced = 0;
};

// A tree whose every text field holds something the file format has to carry
// across: the separators, quotes, backslashes, line breaks, outer blanks and
// text outside ASCII.
void FillAwkwardTree(MemoryTree& tree)
{
    tree.label = W("Server; \"main\"");
    GroupData& in = tree.AddGroup("LP1_In", W("inputs, \"fast\"; loop 1"));
    // These three differ from the defaults of 1000, 2 and false, so a field lost on the way would
    // show.
    in.scanrate = 250;
    in.notification = 0;
    in.asyncrw = true;
    tree.AddTag("PV_In", "ns=2;s=Tank.Level", W(" level\tof tank "), 5, 1, W("°C"));
    tree.AddTag("SP_In", W("ns=3;s=\"Q\"\\x"), "two\r\nlines", -1, 3, "\\");
    // Every text field but the name is empty, which must come back as empty and not as a missing
    // field.
    tree.AddTag("CV_In", "", "", 0, 0, "");
    GroupData& out = tree.AddGroup("LP1_Out", "");
    out.input = false;
    out.active = false;
    // A negative rate is carried as it is, not corrected.
    out.scanrate = -20;
    tree.AddTag("CV_Out", "Channel1.Device1\\Out", "a\\;b", 4, 2, "%");
    // A group without tags has to survive too, and so does a description made of one blank.
    tree.AddGroup("LP2_Empty", " ");
}

// Compares by position, so the order of groups and tags counts. It covers the fields the file
// carries; ranges and filter settings are left out because they are not written.
void ExpectSameTree(const MemoryTree& read, const MemoryTree& written)
{
    EXPECT_EQ(read.label, written.label);
    const auto readGroups = read.GetGroups();
    const auto writtenGroups = written.GetGroups();
    // ASSERT leaves this function before the loop indexes past the shorter list. The calling test
    // carries on.
    ASSERT_EQ(readGroups.size(), writtenGroups.size());
    for (std::size_t g = 0; g < readGroups.size(); ++g)
    {
        const GroupData& a = *readGroups[g].group;
        const GroupData& b = *writtenGroups[g].group;
        SCOPED_TRACE(b.GetName());
        EXPECT_EQ(a.GetName(), b.GetName());
        EXPECT_EQ(a.description, b.description);
        EXPECT_EQ(a.input, b.input);
        EXPECT_EQ(a.scanrate, b.scanrate);
        EXPECT_EQ(a.notification, b.notification);
        EXPECT_EQ(a.active, b.active);
        EXPECT_EQ(a.asyncrw, b.asyncrw);
        ASSERT_EQ(readGroups[g].tags.size(), writtenGroups[g].tags.size());
        for (std::size_t t = 0; t < readGroups[g].tags.size(); ++t)
        {
            const TagData& x = *readGroups[g].tags[t];
            const TagData& y = *writtenGroups[g].tags[t];
            SCOPED_TRACE(y.GetConfiguration());
            EXPECT_EQ(x.GetConfiguration(), y.GetConfiguration());
            EXPECT_EQ(x.address, y.address);
            EXPECT_EQ(x.description, y.description);
            EXPECT_EQ(x.datatype, y.datatype);
            EXPECT_EQ(x.access, y.access);
            EXPECT_EQ(x.units, y.units);
        }
    }
}

TEST(SignalTreeCsv, WritesTheKnownLayout)
{
    MemoryTree tree;
    tree.AddGroup("LP1_In", "Loop 1 inputs").scanrate = 500;
    tree.AddTag("PV_In", "ns=2;s=Tank", "", 11, 1, W("°C"));
    tree.AddTag("SP_In", "Dev.SP", " set", 5, 3, "");
    tree.AddGroup("LP1_Out", "").input = false;

    // A group line holds name, description, input, scan rate, notification, active and asyncrw; a
    // tag line holds name, description, address, data type, access and units. Quotes appear where
    // a field holds the separator or an outer blank. The literal is split before C because C is a
    // hex digit and would be drawn into the \xB0 escape.
    EXPECT_EQ(FormatSignalTreeCsv(tree.label, tree.GetGroups(), true, ';'),
              "\xEF\xBB\xBF"
              "Server;Plant server\r\n"
              "Group;LP1_In;Loop 1 inputs;1;500;2;1;0\r\n"
              "Tag;PV_In;;\"ns=2;s=Tank\";11;1;\xC2\xB0""C\r\n"
              "Tag;SP_In;\" set\";Dev.SP;5;3;\r\n"
              "Group;LP1_Out;;0;1000;2;1;0\r\n");
    // Even an empty tree gets its server line, with the separator after the word.
    EXPECT_EQ(FormatSignalTreeCsv("", {}, false, '\t'), "Server\t\r\n");
}

TEST(SignalTreeCsv, EveryFieldSurvivesARoundTripWithEachSeparator)
{
    MemoryTree written;
    FillAwkwardTree(written);
    for (const char separator : {',', ';', '\t'})
    {
        for (const bool bom : {true, false})
        {
            SCOPED_TRACE(testing::Message() << "separator " << int(separator) << " bom " << bom);
            const std::string bytes = FormatSignalTreeCsv(written.label, written.GetGroups(), bom, separator);
            auto content = ParseSignalTreeCsv(bytes, separator);
            ASSERT_TRUE(content);
            // A fresh tree carries the label \"Plant server\", so a match with the written one
            // proves that the label came from the bytes.
            MemoryTree read;
            read.Replace(std::move(*content));
            ExpectSameTree(read, written);
        }
    }
}

// Every control character and a lone surrogate (which the toolkit takes in
// from a UTF-8 file) in every text field, with every separator. Only the
// surrogate cannot be written as UTF-8: it comes back as U+FFFD, and the rest
// of the file is not read as Latin-1 for it.
TEST(SignalTreeCsv, ControlCharactersAndLoneSurrogatesSurviveARoundTrip)
{
    // With the 32 codes added below, 0 to 31, this makes 35 characters, NUL, tab and both line
    // break characters among them.
    std::vector<wxUint32> hostile{0x7F, 0x85, 0xD800};
    for (wxUint32 c = 0; c < 0x20; ++c)
        hostile.push_back(c);
    for (const wxUint32 c : hostile)
    {
        wxString text = "a";
        // Added as a character, since a NUL inside a char* literal would end the text early.
        text += wxUniChar(c);
        // Ends in a letter of two UTF-8 bytes. Were the file taken for Latin-1, it would come back
        // as two characters and fail the comparison.
        text += W("b\xC3\xA4");
        wxString expected = text;
        // Index 1 is the tested character, between a and b.
        if (c == 0xD800)
            expected[1] = wxUniChar(0xFFFD);
        for (const char separator : {',', ';', '\t'})
        {
            SCOPED_TRACE(testing::Message() << "character " << c << " separator " << int(separator));
            MemoryTree written;
            written.label = text;
            written.AddGroup(text, text);
            written.AddTag(text, text, text, 5, 1, text);
            auto content = ParseSignalTreeCsv(FormatSignalTreeCsv(written.label, written.GetGroups(), true, separator),
                                              separator);
            ASSERT_TRUE(content);
            MemoryTree read;
            read.Replace(std::move(*content));
            MemoryTree expectedTree;
            expectedTree.label = expected;
            expectedTree.AddGroup(expected, expected);
            expectedTree.AddTag(expected, expected, expected, 5, 1, expected);
            ExpectSameTree(read, expectedTree);
        }
    }
}

TEST(SignalTreeCsv, ReadsFieldsByTheirRules)
{
    // The first tag has no group above it and is dropped. A group line needs eight fields and a
    // tag line seven; shorter lines, unknown words and the lower-case group are skipped, while
    // extra fields are ignored. The tag after the short group is itself too short, so LP3_A keeps
    // two tags.
    const auto content = ParseSignalTreeCsv("Tag;Orphan;;a;1;1;\r\n"
                                            "Group;LP3_A;d;0;fast;x;1;1\r\n"
                                            "Tag;PV_In;;a;250ms;  -7;\r\n"
                                            "Tag;SP_In;;b;99999999999;;u\r\n"
                                            "group;LP9_lower;;1;1;1;1;1\r\n"
                                            "Group;LP9_short;;1;1;1;1\r\n"
                                            "Tag;short;;a;1;1\r\n"
                                            "Unknown;x\r\n"
                                            "Group;LP4_B;;true; 1;+5; 1;1;extra;fields\r\n"
                                            "Tag;CV_Out;;c;3;2;%;extra\r\n"
                                            "Server;First\r\n"
                                            "Server;Last",
                                            ';');
    ASSERT_TRUE(content);
    // The later of two server lines wins, and the last line counts without a line break.
    EXPECT_EQ(content->serverLabel.value_or("none"), "Last");
    ASSERT_EQ(content->groups.size(), 2u);

    const GroupData& a = *content->groups[0].group;
    EXPECT_EQ(a.GetName(), "LP3_A");
    EXPECT_EQ(a.description, "d");
    EXPECT_FALSE(a.input);
    EXPECT_EQ(a.scanrate, 1000) << "no digits keep the default";
    EXPECT_EQ(a.notification, 2);
    EXPECT_TRUE(a.active);
    EXPECT_TRUE(a.asyncrw);
    ASSERT_EQ(content->groups[0].tags.size(), 2u);
    const TagData& pv = *content->groups[0].tags[0];
    EXPECT_EQ(pv.datatype, 250) << "digits before other characters count";
    EXPECT_EQ(pv.access, -7);
    EXPECT_EQ(pv.units, "");
    // What the file does not hold comes from the record's defaults.
    EXPECT_EQ(pv.minimum, 0.0);
    EXPECT_EQ(pv.maximum, 100.0);
    EXPECT_EQ(pv.idmaximum, 100.0);
    EXPECT_FALSE(pv.filteractive);
    EXPECT_EQ(pv.sampleinterval, 0.25);
    EXPECT_EQ(pv.window, 4);
    EXPECT_EQ(pv.tau, 0.25);
    EXPECT_EQ(pv.quality, 0);
    const TagData& sp = *content->groups[0].tags[1];
    EXPECT_EQ(sp.datatype, 0) << "beyond 32 bits keeps the default";
    EXPECT_EQ(sp.access, TagData::AccessReadable) << "an empty field keeps the default";
    EXPECT_EQ(sp.units, "u");

    const GroupData& b = *content->groups[1].group;
    EXPECT_FALSE(b.input) << "only exactly 1 is true";
    // Numbers may have a leading blank or a plus sign, so \" 1\" reads as 1 here. The flag active
    // holds the same text and is false, because a flag must match exactly.
    EXPECT_EQ(b.scanrate, 1);
    EXPECT_EQ(b.notification, 5);
    EXPECT_FALSE(b.active);
    EXPECT_TRUE(b.asyncrw);
    ASSERT_EQ(content->groups[1].tags.size(), 1u);
    EXPECT_EQ(content->groups[1].tags[0]->units, "%");
    EXPECT_FALSE(b.worker);
}

TEST(SignalTreeCsv, RecognisesByteOrderMarks)
{
    const std::string body = "Server;S\r\nGroup;LP1_X;;1;1000;2;1;0\r\n";
    const auto plain = ParseSignalTreeCsv(body, ';');
    // If the mark were left in place, the first word would no longer be Server and the label would
    // be lost.
    const auto marked = ParseSignalTreeCsv("\xEF\xBB\xBF" + body, ';');
    ASSERT_TRUE(plain && marked);
    EXPECT_EQ(marked->serverLabel, plain->serverLabel);
    EXPECT_EQ(marked->groups.size(), 1u);

    using namespace std::string_literals;
    // The marks of UTF-16 and UTF-32 in both byte orders. The s suffix keeps the zero bytes, at
    // which a plain literal would be cut off.
    for (const std::string& mark : {"\xFF\xFE"s, "\xFE\xFF"s, "\xFF\xFE\x00\x00"s, "\x00\x00\xFE\xFF"s})
        EXPECT_FALSE(ParseSignalTreeCsv(mark + body, ';'));
}

TEST(SignalTreeCsv, RefusesWhatHoldsNoSignalTree)
{
    // Nothing, an open quote, and a file read with the wrong separator.
    EXPECT_FALSE(ParseSignalTreeCsv("", ';'));
    // The open quote swallows everything up to the end of the text, line breaks included.
    EXPECT_FALSE(ParseSignalTreeCsv("Server;\"Plant\r\nGroup;LP1_X;;1;1000;2;1;0\r\n", ';'));
    // Without a semicolon the first line is one field, \"Server,S\", which matches no known word.
    EXPECT_FALSE(ParseSignalTreeCsv("Server,S\r\nGroup,LP1_X,,1,1000,2,1,0\r\n", ';'));
    // An empty tree has its server line and is a tree all the same.
    const auto empty = ParseSignalTreeCsv("Server;\r\n", ';');
    ASSERT_TRUE(empty);
    // value_or tells a server line with an empty label from no server line at all.
    EXPECT_EQ(empty->serverLabel.value_or("none"), "");
    EXPECT_TRUE(empty->groups.empty());
}

TEST(SignalTreeCsv, ReadsALatin1FileFromAnotherProgram)
{
    // \xE9 followed by a plain letter is not valid UTF-8, so the text is read as Latin-1, where
    // \xE9 is é and \xB0 is the degree sign.
    const auto content = ParseSignalTreeCsv("Group;LP1_X;;1;1000;2;1;0\r\nTag;PV_In;Temp\xE9rature;a;5;1;\xB0""C\r\n", ';');
    ASSERT_TRUE(content);
    ASSERT_EQ(content->groups.at(0).tags.size(), 1u);
    EXPECT_EQ(content->groups[0].tags[0]->description, W("Température"));
    EXPECT_EQ(content->groups[0].tags[0]->units, W("°C"));
}

class SignalTreeCsvFile : public testing::Test
{
protected:
    // An empty name gives the path of the folder itself, which one of the tests below relies on.
    wxString PathOf(const std::string& name) const { return wxString::FromUTF8((dir_ / name).string()); }
    void WriteBytes(const std::string& name, const std::string& bytes) const
    {
        // Binary mode keeps \r\n as given on every platform. The temporary stream closes at the
        // end of the statement, so the file is complete on return.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    TempDir dir_;
};

TEST_F(SignalTreeCsvFile, ExportsTheWholeTreeAndImportsItBack)
{
    MemoryTree written;
    FillAwkwardTree(written);
    // The target exists already, so the export has to replace it and leave none of the old text.
    WriteBytes("tree.csv", "old content that is longer than nothing at all\r\n");

    ASSERT_TRUE(ExportSignalTreeCsv(written, PathOf("tree.csv"), true, ';'));
    EXPECT_EQ(ReadFileBytes(dir_ / "tree.csv"), FormatSignalTreeCsv(written.label, written.GetGroups(), true, ';'));
    // Counts the entries of the folder: tree.csv alone may be there.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";

    MemoryTree read;
    read.AddGroup("LP7_Old", "replaced by the import");
    ASSERT_TRUE(ImportSignalTreeCsv(read, PathOf("tree.csv"), ';'));
    EXPECT_EQ(read.replaced, 1);
    ExpectSameTree(read, written);
}

TEST_F(SignalTreeCsvFile, AFileThatCannotBeReadLeavesTheTreeAsItWas)
{
    // The length is given because the text holds zero bytes: 2 for the mark and 12 for six letters
    // of two bytes each.
    WriteBytes("utf16.csv", std::string("\xFF\xFES\0e\0r\0v\0e\0r\0", 14));
    // The server line is sound and the quote opens after it. The file is still refused as a whole,
    // not taken up to the damage.
    WriteBytes("open-quote.csv", "Server;S\r\nGroup;\"LP1_X;;1;1000;2;1;0\r\nTag;PV_In;;a;5;1;\r\n");
    WriteBytes("wrong-separator.csv", "Server,S\r\nGroup,LP1_X,,1,1000,2,1,0\r\n");
    MemoryTree tree;
    FillAwkwardTree(tree);

    for (const char* name : {"utf16.csv", "open-quote.csv", "wrong-separator.csv", "missing.csv"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ImportSignalTreeCsv(tree, PathOf(name), ';'));
    }
    EXPECT_FALSE(ImportSignalTreeCsv(tree, "", ';'));
    EXPECT_FALSE(ImportSignalTreeCsv(tree, PathOf(""), ';')) << "a folder is no file";
    // No call of Replace at all, so the tree was never touched, not even emptied and refilled.
    EXPECT_EQ(tree.replaced, 0);
    EXPECT_EQ(tree.content.groups.size(), 3u);
}

TEST_F(SignalTreeCsvFile, AnExportThatCannotBeWrittenFails)
{
    MemoryTree tree;
    FillAwkwardTree(tree);
    EXPECT_FALSE(ExportSignalTreeCsv(tree, "", false, ';'));
    // Export does not create missing folders.
    EXPECT_FALSE(ExportSignalTreeCsv(tree, PathOf("no-such-folder/tree.csv"), false, ';'));
    fs::create_directory(dir_ / "folder");
    EXPECT_FALSE(ExportSignalTreeCsv(tree, PathOf("folder"), false, ';'));
    // The failed export must not have removed the folder or put a file in its place.
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
}

} // namespace
