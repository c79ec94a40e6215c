/*
 * Checks how folders are chosen from environment variables and from what exists on disk, and that
 * a hold on system sleep can be taken and dropped repeatedly. The settings and data-home tests
 * point the XDG variables into a temporary folder, so the expected paths can be built from it and
 * the user's own folders stay untouched.
 */
#include "platform/DataHome.h"
#include "platform/SettingsFiles.h"
#include "platform/SleepInhibitor.h"
#include "platform/XdgFolders.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

TEST(XdgFolders, VariablesThatAreUnsetEmptyOrRelativeFallBackToTheDefaults)
{
    const wxString home = wxGetHomeDir();
    // A null value stands for an unset variable; the other two are set but unusable.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
        const ScopedEnv config("XDG_CONFIG_HOME", value);
        const ScopedEnv data("XDG_DATA_HOME", value);
        const ScopedEnv machine("XDG_CONFIG_DIRS", value);
        EXPECT_EQ(XdgConfigHome(), home + "/.config");
        EXPECT_EQ(XdgDataHome(), home + "/.local/share");
        EXPECT_EQ(XdgMachineConfigFolder(), "/etc/xdg");
    }
    // Of a colon-separated list, the first folder is taken.
    const ScopedEnv machine("XDG_CONFIG_DIRS", "/opt/site/xdg:/etc/xdg");
    EXPECT_EQ(XdgMachineConfigFolder(), "/opt/site/xdg");
}

TEST(SettingsFiles, NameTheVendorsFolderAndTheApplicationsFile)
{
    TempDir folder;
    const ScopedEnv config("XDG_CONFIG_HOME", (folder / "config").c_str());
    const ScopedEnv machine("XDG_CONFIG_DIRS", (folder / "site").c_str());
    const SettingsFiles files = LocateSettingsFiles("Dravik-Works", "Quorvel");
    EXPECT_EQ(files.user, (folder / "config/Dravik-Works/Quorvel.conf").string());
    EXPECT_EQ(files.machine, (folder / "site/Dravik-Works/Quorvel.conf").string());
    // Nothing in the test made this folder: locating the files creates the user's one.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "config/Dravik-Works"));
}

TEST(DataHome, BesideAWritableExecutableElseInTheUsersDataFolder)
{
    TempDir folder;
    const ScopedEnv data("XDG_DATA_HOME", (folder / "data").c_str());
    EXPECT_EQ(ChooseDataHome(folder.Path().string()), folder.Path().string());
    // A folder that does not exist, or an empty path as below, cannot hold data, so the user's
    // data folder is used.
    EXPECT_EQ(ChooseDataHome((folder / "missing").string()), (folder / "data/Quorvel").string());
    EXPECT_EQ(ChooseDataHome(""), (folder / "data/Quorvel").string());
}

TEST(SystemSleepInhibitor, TakesAndDropsWhateverTheSystemOffers)
{
    // Where logind answers the hold is real; in a container there is no system
    // bus and Take says so. Either way dropping is always safe.
    auto inhibitor = MakeSystemSleepInhibitor();
    const bool taken = inhibitor->Take();
    // A second Take without a Drop repeats the first answer.
    EXPECT_EQ(inhibitor->Take(), taken);
    inhibitor->Drop();
    inhibitor->Drop();
}
