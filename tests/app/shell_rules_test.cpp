/*
 * Checks application rules that need no window, by calling functions and a state object with fixed
 * input and comparing the exact texts, flags, indexes or folders. The project state feeds two of
 * the rules: whether closing must ask to save, and which commands are enabled. The tests share no
 * data, so they can run in any order. The folder tests alone work on the disk, the successful one
 * inside a temporary home.
 */
#include "app/CertificateLines.h"
#include "app/CommandRules.h"
#include "app/ProjectState.h"
#include "app/RecentFiles.h"
#include "app/ShellLayout.h"
#include "app/StartupSteps.h"
#include "core/FolderRegistry.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

TEST(CertificateLines, EachCheckReportsItsStateTheKeyAndTheRenewal)
{
    const struct
    {
        // In the cases below, the values after the check are: key present, renewal attempted,
        // renewal failed, and the reason. An expired certificate with true, true, false therefore
        // gives three lines: the expiry, the existing key and the created replacement. A reason is
        // appended after a colon; without one the line ends at "failed".
        ClientCertificateStatus status;
        std::vector<wxString> lines;
    } cases[] = {
        {{CERTIFICATE_VALID, true, false, false, ""},
         {"Client certificate exists and is valid", "Client key exists"}},
        {{CERTIFICATE_EXPIRES_SOON, true, false, false, ""},
         {"Client certificate exists, but it expires soon", "Client key exists"}},
        {{CERTIFICATE_EXPIRED, true, true, false, ""},
         {"Client certificate exists but has expired", "Client key exists", "Created new client certificate and key"}},
        {{CERTIFICATE_UNPARSABLE, true, true, false, ""},
         {"Client certificate existd but cannot be parsed", "Client key exists",
          "Created new client certificate and key"}},
        {{CERTIFICATE_UNREADABLE, false, true, true, ""},
         {"Client certificate exists but is unreadable", "Client key does not exist",
          "Creation of new client certificate and key failed"}},
        {{CERTIFICATE_MISSING, false, true, false, ""},
         {"Client certificate does not exist", "Client key does not exist", "Created new client certificate and key"}},
        {{CERTIFICATE_MISSING, false, true, true, "The file '/c/client_key.der' could not be written: No space left on device."},
         {"Client certificate does not exist", "Client key does not exist",
          "Creation of new client certificate and key failed: The file '/c/client_key.der' could not be written: No "
          "space left on device."}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CertificateReportLines(c.status), c.lines) << c.status.check;
    EXPECT_EQ(CertificateFolderMissingLine(), "Certificate folder not found");
}

TEST(ProjectState, BeginModifyAndCloseDriveTheMarksAndTexts)
{
    ProjectState state;
    EXPECT_FALSE(state.IsOpen());
    EXPECT_FALSE(NeedsSavePrompt(state));
    // SetModified returns whether the mark changed, not the mark itself. That is why the first
    // SetModified(true) below returns true and the second returns false.
    EXPECT_FALSE(state.SetModified(false)) << "an unchanged mark needs no status write";

    state.Begin();
    EXPECT_TRUE(state.IsOpen());
    // Begin opens a project without giving it a file, so open and having a path are separate
    // facts.
    EXPECT_EQ(state.PathText(), "");
    EXPECT_FALSE(NeedsSavePrompt(state));
    EXPECT_TRUE(state.SetModified(true));
    EXPECT_FALSE(state.SetModified(true));
    EXPECT_EQ(state.ModifiedText(), "Modified");
    EXPECT_TRUE(NeedsSavePrompt(state));

    state.SetPath(wxFileName("/plant/unit1.xml"));
    EXPECT_EQ(state.PathText(), "/plant/unit1.xml");

    // Close resets the mark and the path together with the open flag, so nothing of this project
    // carries over to the next.
    state.Close();
    EXPECT_FALSE(state.IsOpen());
    EXPECT_FALSE(state.IsModified());
    EXPECT_EQ(state.ModifiedText(), "");
    EXPECT_EQ(state.PathText(), "");
}

TEST(ProjectState, OnlyNoOrASuccessfulSaveLetTheCloseGoOn)
{
    // The save result matters for Yes alone, so No and Cancel are passed without one. After Yes, a
    // cancelled file dialog stops the close just as a failed write does.
    EXPECT_TRUE(CloseGoesOn(SaveAnswer::No));
    EXPECT_TRUE(CloseGoesOn(SaveAnswer::Yes, SaveResult::Saved));
    EXPECT_FALSE(CloseGoesOn(SaveAnswer::Yes, SaveResult::DialogCancelled));
    EXPECT_FALSE(CloseGoesOn(SaveAnswer::Yes, SaveResult::WriteFailed));
    EXPECT_FALSE(CloseGoesOn(SaveAnswer::Cancel));
}

TEST(CommandRules, CommandsFollowTheProjectAndThePresentFeatures)
{
    ProjectState closed;
    ProjectState open;
    open.Begin();
    ShellFeatures none;
    ShellFeatures all{true, true, true, true, true};

    const struct
    {
        ShellCommand command;
        // Expected results for the four pairs of project state and features. SaveProject is true
        // only in openAll, as it needs both an open project and its feature; CloseProject follows
        // the project alone, and Quit depends on neither.
        bool closedNone, openNone, closedAll, openAll;
    } cases[] = {
        {ShellCommand::NewProject, false, false, true, true},
        {ShellCommand::OpenProject, false, false, true, true},
        {ShellCommand::OpenRecentProject, false, false, true, true},
        {ShellCommand::SaveProject, false, false, false, true},
        {ShellCommand::SaveProjectAs, false, false, false, true},
        {ShellCommand::CloseProject, false, true, false, true},
        {ShellCommand::Quit, true, true, true, true},
        {ShellCommand::ToggleMessagePane, true, true, true, true},
        {ShellCommand::Preferences, false, false, true, true},
        {ShellCommand::UserManual, false, false, true, true},
        {ShellCommand::SearchForUpdates, false, false, true, true},
        {ShellCommand::About, false, false, true, true},
    };
    for (const auto& c : cases)
    {
        // Adds the command's number to each failure message of this round, since all rows share
        // the same four expectations.
        SCOPED_TRACE(static_cast<int>(c.command));
        EXPECT_EQ(IsCommandEnabled(c.command, closed, none), c.closedNone);
        EXPECT_EQ(IsCommandEnabled(c.command, open, none), c.openNone);
        EXPECT_EQ(IsCommandEnabled(c.command, closed, all), c.closedAll);
        EXPECT_EQ(IsCommandEnabled(c.command, open, all), c.openAll);
    }
}

TEST(RecentFiles, MissingFilesAreListedLastFirstSoRemovalKeepsTheOrder)
{
    const std::set<wxString> present{"/a.xml", "/c.xml"};
    // The existence check is passed in, so the test needs no real files.
    const auto exists = [&](const wxString& file) { return present.count(file) > 0; };
    // "/b.xml" is index 1 and "/d.xml" index 3. Removing 3 first leaves 1 valid; removing 1 first
    // would move "/d.xml" to index 2.
    EXPECT_EQ(MissingRecentFiles({"/a.xml", "/b.xml", "/c.xml", "/d.xml"}, exists), (std::vector<size_t>{3, 1}));
    EXPECT_TRUE(MissingRecentFiles({"/a.xml", "/c.xml"}, exists).empty());
    EXPECT_TRUE(MissingRecentFiles({}, exists).empty());
}

TEST(StartupSteps, EveryDataFolderIsMadeAndRegisteredUnderTheHome)
{
    TempDir home;
    FolderRegistry folders;
    // The return value counts the registered folders, so equality with the size of the name list
    // means that none failed.
    EXPECT_EQ(RegisterDataFolders(folders, home.Path().string()), DataFolderNames.size());
    for (const char* name : DataFolderNames)
    {
        EXPECT_TRUE(std::filesystem::is_directory(home / name)) << name;
        EXPECT_EQ(folders.GetPath(name), wxString((home / name).string()));
    }
}

TEST(StartupSteps, AHomeThatCannotBeWrittenRegistersNothing)
{
    FolderRegistry folders;
    // Linux does not let directories be created under /proc, not even by root, so this fails
    // whoever runs the test. A name that was not registered then yields an empty path.
    EXPECT_EQ(RegisterDataFolders(folders, "/proc/no-such-home"), 0u);
    EXPECT_EQ(folders.GetPath("Log"), "");
}

TEST(StartupSteps, TheSystemLanguageKeepsTheUsersOwnLocale)
{
    EXPECT_TRUE(ChooseLanguage("en_US", "en_US").useDefaultLocale);
    // The system's language comes first and the chosen one second. When they differ, the chosen
    // one is returned and the default locale is not used.
    const LanguageChoice german = ChooseLanguage("en_US", "de_DE");
    EXPECT_FALSE(german.useDefaultLocale);
    EXPECT_EQ(german.language, "de_DE");
    EXPECT_TRUE(ChooseLanguage("", "").useDefaultLocale);
}

TEST(ShellLayout, TheTitleSaysWhetherThePlantIsSimulated)
{
    EXPECT_EQ(FrameTitle(true), "Quorvel - Demo");
    EXPECT_EQ(FrameTitle(false), "Quorvel - Real Application");
}
