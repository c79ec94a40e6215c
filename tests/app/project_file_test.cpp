/*
 * Checks the project files on disk: the XML with the applications and the zip archive beside it
 * that holds the pictures. The tests work in a temporary folder, write through WriteProjectFiles
 * or by hand, and read back through ReadProjectXml and ReadProjectPictures. The archive has the
 * XML's name with another extension, so the two are expected to change together or, when a write
 * fails, not at all. The last test covers the path rule for a chosen name and touches no disk.
 */
#include "app/ProjectFile.h"

#include "TempDir.h"
#include "ZipEntries.h"

#include <wx/mstream.h>
#include <wx/xml/xml.h>
#include <wx/zipstrm.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Goes through UTF-8 explicitly, so the conversion does not depend on the locale the tests run in.
wxString PathText(const std::filesystem::path& path)
{
    return wxString::FromUTF8(path.string());
}


// One application has a child element and the other has none, so a round trip shows that content
// stays with its own application.
std::unique_ptr<wxXmlDocument> TwoApplications()
{
    auto project = NewProjectDocument();
    AppendApplicationElement(*project, "Boilers")->AddChild(new wxXmlNode(wxXML_ELEMENT_NODE, "Plant"));
    AppendApplicationElement(*project, "Dryer");
    return project;
}

} // namespace

TEST(ProjectFile, RoundTripKeepsApplicationsAndOnlyThePicturesInUse)
{
    TempDir folder;
    const auto xml = folder / "plant.xml";
    wxString reason;
    // The map's key becomes the entry's name: key 2 is stored as 2.png, and no entry appears for
    // application 1.
    ASSERT_TRUE(WriteProjectFiles(PathText(xml), *TwoApplications(), {{2, "second picture"}}, reason)) << reason;

    EXPECT_EQ(EntryNames(folder / "plant.zip"), std::vector<wxString>{"2.png"});
    const std::string text = ReadFileBytes(xml);
    EXPECT_NE(text.find("<Project name=\"\" version=\"1\">"), std::string::npos) << text;

    ProjectXml project;
    wxString warning;
    ASSERT_TRUE(ReadProjectXml(PathText(xml), project, warning)) << warning;
    ASSERT_EQ(project.applicationGroups.size(), 1u);
    const auto& applications = project.applicationGroups[0];
    ASSERT_EQ(applications.size(), 2u);
    EXPECT_EQ(applications[0].name, "Boilers");
    EXPECT_EQ(applications[0].element->GetChildren()->GetName(), "Plant");
    EXPECT_EQ(applications[1].name, "Dryer");

    // Starts at the opposite of the expected value, so the check fails if the function leaves it
    // unset.
    bool corrupted = true;
    const auto pictures = ReadProjectPictures(PathText(xml), 2, corrupted);
    EXPECT_FALSE(corrupted);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.at(2), "second picture");
}

TEST(ProjectFile, WithoutPicturesAnOldArchiveGoesButNeverAFolder)
{
    TempDir folder;
    const auto xml = folder / "plant.xml";
    WriteTestFile(folder / "plant.zip", "old archive", std::filesystem::perms(0644));
    wxString reason;
    // With an empty picture map no archive is wanted, so one left by an earlier save has to go;
    // otherwise its old pictures would return at the next load.
    ASSERT_TRUE(WriteProjectFiles(PathText(xml), *TwoApplications(), {}, reason)) << reason;
    EXPECT_FALSE(std::filesystem::exists(folder / "plant.zip"));

    // The same name now belongs to a folder. The save still succeeds, because it needs no archive,
    // and must not delete the folder's content.
    std::filesystem::create_directory(folder / "plant.zip");
    WriteTestFile(folder / "plant.zip" / "keep.txt", "mine", std::filesystem::perms(0644));
    ASSERT_TRUE(WriteProjectFiles(PathText(xml), *TwoApplications(), {}, reason)) << reason;
    EXPECT_EQ(ReadFileBytes(folder / "plant.zip" / "keep.txt"), "mine");
}

TEST(ProjectFile, AFailedWriteLeavesTheOldFilesAsTheyWere)
{
    TempDir folder;
    const auto xml = folder / "plant.xml";
    wxString reason;
    ASSERT_TRUE(WriteProjectFiles(PathText(xml), *TwoApplications(), {{1, "first"}}, reason)) << reason;
    const std::string oldArchive = ReadFileBytes(folder / "plant.zip");

    // A project path that names a folder cannot be replaced by a file.
    const auto blocked = folder / "blocked.xml";
    std::filesystem::create_directory(blocked);
    WriteTestFile(folder / "blocked.zip", oldArchive, std::filesystem::perms(0644));
    // Without pictures a successful save would remove blocked.zip. That it keeps its bytes shows
    // the archive is not given up when the XML cannot be put in place.
    EXPECT_FALSE(WriteProjectFiles(PathText(blocked), *TwoApplications(), {}, reason));
    EXPECT_NE(reason.find("blocked.xml"), wxString::npos) << reason;
    EXPECT_EQ(ReadFileBytes(folder / "blocked.zip"), oldArchive);

    // The archive cannot replace a folder of that name: the failure is told,
    // and nothing of the folder is lost.
    std::filesystem::remove(folder / "plant.zip");
    std::filesystem::create_directory(folder / "plant.zip");
    // Unlike a save without pictures, this one needs the archive's name, so the folder in its way
    // is a failure and not something to pass over.
    EXPECT_FALSE(WriteProjectFiles(PathText(xml), *TwoApplications(), {{1, "first"}}, reason));
    EXPECT_NE(reason.find("plant.zip"), wxString::npos) << reason;
    EXPECT_TRUE(std::filesystem::is_directory(folder / "plant.zip"));
}

TEST(ProjectFile, FilesThatAreNoProjectSayWhy)
{
    TempDir folder;
    struct Case
    {
        const char* what;
        const char* text;
        const char* warning;
    };
    // The parser's own wording follows the opening quote, so the XML errors are compared by their
    // beginning only.
    const Case cases[] = {
        {"truncated", "<?xml version=\"1.0\"?>\n<Project><Applications>", "XML error ('"},
        {"another root", "<?xml version=\"1.0\"?>\n<Plant/>", "The file is not a project one"},
        {"empty", "", "XML error ('"},
    };
    for (const Case& c : cases)
    {
        const auto file = folder / "broken.xml";
        WriteTestFile(file, c.text, std::filesystem::perms(0644));
        ProjectXml project;
        wxString warning;
        EXPECT_FALSE(ReadProjectXml(PathText(file), project, warning)) << c.what;
        EXPECT_TRUE(warning.StartsWith(c.warning)) << c.what << ": " << warning;
        // A failed read leaves no document behind that a caller could take for a loaded project.
        EXPECT_EQ(project.document, nullptr) << c.what;
    }
    const auto truncated = folder / "truncated.xml";
    WriteTestFile(truncated, "<?xml version=\"1.0\"?>\n<Project>\n<Applications>\n", std::filesystem::perms(0644));
    ProjectXml project;
    wxString warning;
    ASSERT_FALSE(ReadProjectXml(PathText(truncated), project, warning));
    EXPECT_NE(warning.find("in line 4)"), wxString::npos) << warning;
}

TEST(ProjectFile, ReadsEveryApplicationsElementAndNamesTheUnnamed)
{
    TempDir folder;
    const auto file = folder / "two.xml";
    // Elements with other names are skipped at both levels, the version 7 is accepted although the
    // writer puts 1, and the two Applications elements stay separate groups of two and one.
    WriteTestFile(file,
                  "<?xml version=\"1.0\"?>\n<Project version=\"7\"><Other/>"
                  "<Applications><Application name=\"A\"/><Stray/><Application/></Applications>"
                  "<Applications><Application name=\"C\"/></Applications></Project>",
                  std::filesystem::perms(0644));
    ProjectXml project;
    wxString warning;
    ASSERT_TRUE(ReadProjectXml(PathText(file), project, warning)) << warning;
    ASSERT_EQ(project.applicationGroups.size(), 2u);
    ASSERT_EQ(project.applicationGroups[0].size(), 2u);
    EXPECT_EQ(project.applicationGroups[0][0].name, "A");
    EXPECT_EQ(project.applicationGroups[0][1].name, "New application");
    ASSERT_EQ(project.applicationGroups[1].size(), 1u);
    EXPECT_EQ(project.applicationGroups[1][0].name, "C");
}

TEST(ProjectFile, ADamagedArchiveIsToldAndAMissingOneIsNot)
{
    TempDir folder;
    const auto xml = folder / "plant.xml";
    bool corrupted = true;
    // A project without pictures has no archive, so a missing one gives an empty map and no damage
    // report.
    EXPECT_TRUE(ReadProjectPictures(PathText(xml), 3, corrupted).empty());
    EXPECT_FALSE(corrupted);

    WriteTestFile(folder / "plant.zip", "this is no archive", std::filesystem::perms(0644));
    // The call before left the flag false, so true here comes from this read.
    EXPECT_TRUE(ReadProjectPictures(PathText(xml), 3, corrupted).empty());
    EXPECT_TRUE(corrupted);
}

TEST(ProjectFile, ANameChosenWithoutTheProjectExtensionGetsIt)
{
    struct Case
    {
        const char* chosen;
        const char* path;
    };
    // The extension is matched without case and kept as typed. The v2 is not the project
    // extension, so .xml is added behind it, while a trailing dot is reused and does not become
    // two. An empty name stays empty.
    for (const Case& c : std::vector<Case>{{"/p/plant", "/p/plant.xml"},
                                           {"/p/plant.xml", "/p/plant.xml"},
                                           {"/p/Plant.XML", "/p/Plant.XML"},
                                           {"/p/plant.v2", "/p/plant.v2.xml"},
                                           {"/p/plant.", "/p/plant.xml"},
                                           {"", ""}})
        EXPECT_EQ(ProjectPathWithExtension(c.chosen), c.path) << c.chosen;
}
