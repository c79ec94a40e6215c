/*
 * Runs a registry that maps names to folders below one base folder against a real temporary
 * directory. The fixture sets the base before each test body, since AddFolder refuses without one.
 * A successful AddFolder creates the directory and records it under its name; GetPath answers an
 * unknown name with an empty string.
 */
#include "core/FolderRegistry.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sys/stat.h>

namespace
{
struct FolderFixture : testing::Test
{
    TempDir folder;
    FolderRegistry registry;
    // DirName takes the whole path as a directory; the plain wxFileName constructor would take its
    // last part as a file name.
    void SetUp() override { registry.SetBase(wxFileName::DirName(folder.Path().string())); }
};
}

TEST(FolderRegistryWithoutBase, AddsNothingAndKnowsNothing)
{
    FolderRegistry registry;
    EXPECT_FALSE(registry.AddFolder("Log", ""));
    EXPECT_EQ(registry.GetPath("Log"), "");
    EXPECT_FALSE(registry.Find("Log").IsOk());
}

TEST_F(FolderFixture, RegistersCreatesAndFindsFoldersByTheirExactName)
{
    EXPECT_EQ(registry.GetPath("Log"), "") << "asked before the start-up added it";
    ASSERT_TRUE(registry.AddFolder("Log", ""));
    const std::string expected = (folder / "Log").string();
    EXPECT_EQ(registry.GetPath("Log"), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));
    EXPECT_EQ(registry.GetPath("log"), "") << "names are case-sensitive";

    wxFileName file = registry.Find("Log");
    // Changes a copy, so the folder held by the registry stays as it was.
    file.SetFullName("log.txt");
    EXPECT_EQ(file.GetFullPath(), expected + "/log.txt");
}

TEST_F(FolderFixture, ExistingFoldersAndRepeatedAddsAreFineAndASubfolderNamesTheFolder)
{
    std::filesystem::create_directory(folder / "Simulation");
    EXPECT_TRUE(registry.AddFolder("Simulation", ""));
    EXPECT_TRUE(registry.AddFolder("Simulation", "")) << "the simulator adds it again";
    EXPECT_EQ(registry.GetPath("Simulation"), (folder / "Simulation").string());

    // "Traces" is the key and "DataLog" the directory on disk; an empty subfolder uses the name
    // for both.
    EXPECT_TRUE(registry.AddFolder("Traces", "DataLog"));
    EXPECT_EQ(registry.GetPath("Traces"), (folder / "DataLog").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "DataLog"));
}

TEST_F(FolderFixture, OnlyOneFolderNameBelowTheBaseIsAccepted)
{
    for (const char* subfolder : {"DataLog/Traces", "..", ".", "../outside"})
        EXPECT_FALSE(registry.AddFolder("Odd", subfolder)) << subfolder;
    // With an empty subfolder the name itself becomes the directory, so it has to pass the same
    // check.
    EXPECT_FALSE(registry.AddFolder("..", ""));
    EXPECT_EQ(registry.GetPath("Odd"), "");
    EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "outside"));
}

TEST_F(FolderFixture, CertificatesAreForTheOwnerAloneAndOtherFoldersReadableByAll)
{
    // The umask belongs to the whole process: 022 is set so that 0777 becomes 0755 whatever the
    // caller's setting, and the old value is put back before the checks.
    const mode_t previous = umask(022);
    EXPECT_TRUE(registry.AddFolder("Certificates", ""));
    EXPECT_TRUE(registry.AddFolder("Models", ""));
    umask(previous);
    EXPECT_EQ(FileMode(folder / "Certificates"), 0700u);
    EXPECT_EQ(FileMode(folder / "Models"), 0755u);
}

TEST_F(FolderFixture, AFolderThatCannotBeCreatedIsNotRegistered)
{
    std::ofstream(folder / "Log") << "a file where the folder should be";
    EXPECT_FALSE(registry.AddFolder("Log", ""));
    EXPECT_EQ(registry.GetPath("Log"), "");
}
