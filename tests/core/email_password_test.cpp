/*
 * Checks where the e-mail password is kept: in the credential store, with the settings file only
 * as an old place to move it from. ReadEmailPassword asks the store first, and it removes a plain
 * copy from the settings once the store holds a password. WriteEmailPassword deals with the store
 * alone.
 */
#include "core/EmailPassword.h"

#include "TempDir.h"
#include "core/ConfigManager.h"
#include "platform/CredentialStore.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
struct EmailPasswordFixture : testing::Test
{
    TempDir folder;
    // The members build on one another in this order: the folder, the paths in it, then the
    // settings over those paths.
    SettingsFiles files{wxString((folder / "user.conf").string()), wxString((folder / "machine.conf").string())};
    ConfigManager config{files};
    std::unique_ptr<CredentialStore> store = MakeFileCredentialStore(wxString((folder / "app.credentials").string()));

    // Reads the raw file, so a password still on disk is found even if config no longer reports
    // it.
    std::string SettingsText() const { return ReadFileBytes(folder / "user.conf"); }
};
}

TEST_F(EmailPasswordFixture, NothingStoredReadsAsEmpty)
{
    EXPECT_EQ(ReadEmailPassword(config, *store), "");
}

TEST_F(EmailPasswordFixture, APlainPasswordLeftInTheSettingsMovesIntoTheStoreOnce)
{
    config.Write("EmailPassword", "old-plain");
    config.Write("EmailUser", "operator");
    EXPECT_EQ(ReadEmailPassword(config, *store), "old-plain");
    EXPECT_EQ(SettingsText().find("old-plain"), std::string::npos) << "gone from the settings file";
    EXPECT_FALSE(config.HasEntry("EmailPassword"));
    EXPECT_TRUE(config.HasEntry("EmailUser")) << "the other settings stay";
    EXPECT_EQ(store->Find("EmailPassword").value_or("missing"), "old-plain");
    // The settings entry is gone, so this second answer can only come from the store.
    EXPECT_EQ(ReadEmailPassword(config, *store), "old-plain");
}

TEST_F(EmailPasswordFixture, TheStoredPasswordWinsOverAStalePlainOne)
{
    ASSERT_TRUE(WriteEmailPassword(*store, "current"));
    config.Write("EmailPassword", "stale");
    EXPECT_EQ(ReadEmailPassword(config, *store), "current");
    EXPECT_FALSE(config.HasEntry("EmailPassword"));
    EXPECT_EQ(store->Find("EmailPassword").value_or("missing"), "current");
}

TEST_F(EmailPasswordFixture, APlainPasswordTheStoreRefusesStaysSoTheMoveIsTriedAgain)
{
    std::ofstream(folder / "plain-file") << "x";
    // A path below a plain file cannot be created, so this store fails to save.
    const auto refusing = MakeFileCredentialStore(wxString((folder / "plain-file" / "app.credentials").string()));
    config.Write("EmailPassword", "plain");
    EXPECT_EQ(ReadEmailPassword(config, *refusing), "plain");
    // The entry is still the only copy, and deleting it after the failed save would lose the
    // password.
    EXPECT_TRUE(config.HasEntry("EmailPassword"));
}

TEST_F(EmailPasswordFixture, WritingAnEmptyPasswordRemovesTheEntry)
{
    ASSERT_TRUE(WriteEmailPassword(*store, "secret"));
    EXPECT_EQ(ReadEmailPassword(config, *store), "secret");
    ASSERT_TRUE(WriteEmailPassword(*store, ""));
    // The entry itself is gone, not kept with an empty value.
    EXPECT_FALSE(store->Find("EmailPassword").has_value());
    EXPECT_EQ(ReadEmailPassword(config, *store), "");
}
