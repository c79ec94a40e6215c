/*
 * Checks the order in which a setting is looked up, first the user's file, then the machine-wide
 * file, then the caller's default, and that writes go to the user's file at once. To see what
 * reached the disk rather than what an object remembers, the tests open a second ConfigManager
 * over the same files or read the bytes directly. The fixture gives each of its tests a fresh
 * folder, while the location test uses the store shared by the whole test program.
 */
#include "core/ConfigManager.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct ConfigFixture : testing::Test
{
    TempDir folder;
    // Neither file exists until a test writes it. Must follow folder, whose path it uses.
    SettingsFiles files{wxString((folder / "user.conf").string()), wxString((folder / "machine.conf").string())};

    void WriteMachineFile(const std::string& text)
    {
        std::ofstream(folder / "machine.conf") << text;
    }
};
}

TEST_F(ConfigFixture, MissingKeysGiveTheDefaultAndTheReadWithoutDefaultLeavesTheTarget)
{
    ConfigManager config(files);
    EXPECT_EQ(config.ReadLong("MPCMainRate", 50), 50);
    EXPECT_TRUE(config.ReadBool("UseBOM", true));
    EXPECT_EQ(config.Read("CSVPath", "none"), "none");
    long target = 7;
    // This overload tells by its result whether the key exists, so a caller can put its own
    // fallback in the target beforehand.
    EXPECT_FALSE(config.Read("MPCMainRate", &target));
    EXPECT_EQ(target, 7);
}

TEST_F(ConfigFixture, EveryWriteReachesTheFileAtOnceAndReadsBackExactly)
{
    ConfigManager config(files);
    EXPECT_TRUE(config.Write("MPCMainRate", 100L));
    EXPECT_TRUE(config.Write("UseBOM", false));
    // Must come back character for character, with $HOME not expanded and the quotes kept.
    EXPECT_TRUE(config.Write("CSVPath", wxString("$HOME/data \"quoted\"")));
    EXPECT_TRUE(config.Write("Empty", wxString()));

    // A second store over the same file, made while the first is still
    // alive, sees every write: nothing waits for a flush at exit.
    ConfigManager reader(files);
    long rate = 0;
    EXPECT_TRUE(reader.Read("MPCMainRate", &rate));
    EXPECT_EQ(rate, 100);
    EXPECT_FALSE(reader.ReadBool("UseBOM", true));
    EXPECT_EQ(reader.Read("CSVPath", ""), "$HOME/data \"quoted\"");
    // A stored empty text counts as present, so the default is not used.
    EXPECT_EQ(reader.Read("Empty", "default"), "");

    EXPECT_TRUE(config.DeleteEntry("MPCMainRate"));
    ConfigManager afterDelete(files);
    EXPECT_EQ(afterDelete.ReadLong("MPCMainRate", 50), 50);
}

TEST_F(ConfigFixture, MachineWideFileAnswersWhatTheUserFileLacksAndWritesStayWithTheUser)
{
    WriteMachineFile("MPCMainRate=75\nPowerMode=2\n");
    ConfigManager config(files);
    EXPECT_EQ(config.ReadLong("MPCMainRate", 50), 75);

    // The user's 3 now hides the machine-wide 2, while MPCMainRate still comes from the
    // machine-wide file.
    EXPECT_TRUE(config.Write("PowerMode", 3L));
    ConfigManager reader(files);
    EXPECT_EQ(reader.ReadLong("PowerMode", 0), 3);
    EXPECT_EQ(reader.ReadLong("MPCMainRate", 50), 75);
    EXPECT_EQ(ReadFileBytes(folder / "machine.conf"), "MPCMainRate=75\nPowerMode=2\n");
    // A value merely read from the machine-wide file must not be copied here, or later changes to
    // that file would no longer reach this user.
    EXPECT_EQ(ReadFileBytes(folder / "user.conf").find("MPCMainRate"), std::string::npos);
}

TEST(ConfigManagerLocation, TheProgramsStoreLivesUnderTheVendorInTheUsersConfigFolder)
{
    // The test main points XDG_CONFIG_HOME at a temporary folder.
    const SettingsFiles files = LocateSettingsFiles("Dravik-Works", "Quorvel");
    wxString configHome;
    ASSERT_TRUE(wxGetEnv("XDG_CONFIG_HOME", &configHome));
    EXPECT_EQ(files.user, configHome + "/Dravik-Works/Quorvel.conf");
    EXPECT_TRUE(wxDirExists(configHome + "/Dravik-Works"));

    ConfigManager config("Dravik-Works", "Quorvel");
    ASSERT_TRUE(config.Write("LocationProbe", 1L));
    EXPECT_TRUE(wxFileExists(files.user));
    // The file is shared with other tests, so the probe is taken out again.
    config.DeleteEntry("LocationProbe");
}

TEST_F(ConfigFixture, AWriteThatCannotReachTheDiskReportsFailure)
{
    std::ofstream(folder / "blocked") << "a file where the settings folder should be";
    const wxLogNull quiet; // the toolkit logs the failed file creation itself
    // Making the store succeeds even though its file cannot exist; the failure shows in the result
    // of Write.
    ConfigManager config(SettingsFiles{wxString((folder / "blocked" / "user.conf").string()), files.machine});
    EXPECT_FALSE(config.Write("MPCMainRate", 100L));
}

TEST_F(ConfigFixture, TheUserFileIsReplacedWholeAndKeepsItsMode)
{
    ConfigManager config(files);
    ASSERT_TRUE(config.Write("MPCMainRate", 100L));
    // Set after the first write, so it is the second write that has to carry the mode over.
    std::filesystem::permissions(folder / "user.conf", std::filesystem::perms(0600),
                                 std::filesystem::perm_options::replace);
    ASSERT_TRUE(config.Write("PowerMode", 2L));

    EXPECT_EQ(ReadFileBytes(folder / "user.conf"), "MPCMainRate=100\nPowerMode=2\n");
    EXPECT_EQ(FileMode(folder / "user.conf"), 0600u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // Any temporary file left by the replacement would appear as a second name.
    EXPECT_EQ(names, std::vector<std::string>{"user.conf"});
}
