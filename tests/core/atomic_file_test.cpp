/*
 * Checks that a file is written whole or not at all: after a call the target has its complete new
 * content, or the folder is as it was before. The tests work in temporary folders and read back
 * content and permission bits. All but the XML test also compare the folder's listing, since a
 * forgotten temporary file would show only there.
 */
#include "core/AtomicFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The names in a folder, sorted: a temporary file left behind shows here.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives entries in no fixed order, so an exact comparison needs the sort.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, ANewFileGetsTheModeOfAnyNewFile)
{
    TempDir folder;
    // Made by a plain stream, so it has whatever mode the process's umask gives. Comparing with it
    // works under any umask and would expose a private mode carried over from a temporary file.
    std::ofstream(folder / "reference") << "";
    ASSERT_TRUE(WriteFileAtomically(folder / "loop.xml", "first"));
    EXPECT_EQ(ReadFileBytes(folder / "loop.xml"), "first");
    EXPECT_EQ(FileMode(folder / "loop.xml"), FileMode(folder / "reference"));
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"loop.xml", "reference"}));
}

TEST(AtomicFile, AReplacedFileKeepsItsModeUnlessOneIsAskedFor)
{
    TempDir folder;
    const fs::path file = folder / "trend.csv";
    // The old text is longer than the new, so overwriting in place without truncation would leave
    // a visible tail.
    WriteTestFile(file, "old content, longer than the new", fs::perms(0640));

    ASSERT_TRUE(WriteFileAtomically(wxString::FromUTF8(file.string()), "new"));
    EXPECT_EQ(ReadFileBytes(file), "new");
    EXPECT_EQ(FileMode(file), 0640u);

    // A mode passed by the caller wins over the one the file already has: 0640 becomes 0600.
    ASSERT_TRUE(WriteFileAtomically(file, "key", fs::perms(0600)));
    EXPECT_EQ(ReadFileBytes(file), "key");
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"trend.csv"}));
}

TEST(AtomicFile, FailsAndLeavesNothingWhereTheFileCannotBeMade)
{
    TempDir folder;
    // The missing parent folder is not created on the caller's behalf.
    EXPECT_FALSE(WriteFileAtomically(folder / "missing" / "a.csv", "x"));
    EXPECT_FALSE(WriteFileAtomically(fs::path(), "x"));
    EXPECT_FALSE(WriteFileAtomically(wxString(), "x"));
    // A folder is not replaced by a file.
    fs::create_directory(folder / "taken");
    EXPECT_FALSE(WriteFileAtomically(folder / "taken", "x"));
    EXPECT_TRUE(fs::is_directory(folder / "taken"));
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"taken"}));
}

// The caller tells the user why, not only that: each failing step gives the
// system's own reason.
TEST(AtomicFile, AFailureCarriesTheSystemsReason)
{
    TempDir folder;
    fs::create_directory(folder / "taken");
    const struct
    {
        fs::path path;
        std::errc reason;
    } cases[] = {
        {folder / "missing" / "a.csv", std::errc::no_such_file_or_directory}, // the temporary file cannot be made
        {folder / "taken", std::errc::is_a_directory},                        // the rename refuses
        {fs::path(), std::errc::invalid_argument},
    };
    for (const auto& failing : cases)
    {
        std::error_code error;
        EXPECT_FALSE(WriteFileAtomically(failing.path, "x", error)) << failing.path;
        // Comparing with an errc goes through the portable error condition, so the test does not
        // depend on the system's own error numbers.
        EXPECT_TRUE(error == failing.reason) << failing.path << ": " << error.message();
    }
    // Starts out as a failure, so a success that left the argument untouched would be noticed.
    std::error_code error = std::make_error_code(std::errc::io_error);
    EXPECT_TRUE(WriteFileAtomically(folder / "fine.csv", "x", error));
    EXPECT_FALSE(error) << "a success clears an earlier reason";
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"fine.csv", "taken"}));
}

TEST(AtomicFile, AnXmlDocumentIsWrittenAsItsOwnSaveWritesIt)
{
    TempDir folder;
    wxXmlDocument document;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "Loop");
    root->AddChild(new wxXmlNode(root, wxXML_ELEMENT_NODE, wxString::FromUTF8("Beschreibung")));
    root->GetChildren()->AddChild(new wxXmlNode(wxXML_TEXT_NODE, "", wxString::FromUTF8("Kühler 3")));
    // The document owns the whole tree from here on and frees it.
    document.SetRoot(root);

    // The document's own output with an indentation of 2 is the reference: the atomic save must
    // match it byte for byte, indentation included.
    ASSERT_TRUE(document.Save(wxString::FromUTF8((folder / "reference.xml").string()), 2));
    ASSERT_TRUE(SaveXmlAtomically(document, folder / "loop.xml"));
    EXPECT_EQ(ReadFileBytes(folder / "loop.xml"), ReadFileBytes(folder / "reference.xml"));
    // Two equal files could share a wrong encoding, so this checks that the ü is on disk as the
    // UTF-8 bytes C3 BC.
    EXPECT_NE(ReadFileBytes(folder / "loop.xml").find("K\xC3\xBChler 3"), std::string::npos);
}

} // namespace
