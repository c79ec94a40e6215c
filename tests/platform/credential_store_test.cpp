/*
 * Checks the credential stores that share one Save, Find and Remove interface: a private file, the
 * desktop's keyring, and the user store that chooses between them. The environment decides that
 * choice, so the tests set the session and folder variables before they make a store. File tests
 * each use a temporary folder, while the keyring tests share one private session and must remove
 * what they save. Reading back through a newly made store shows that a secret was really kept and
 * not just remembered by the object.
 */
#include "platform/CredentialStore.h"

#include "ScopedEnv.h"
#include "SecretServicePeer.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{

wxString PathText(const std::filesystem::path& path)
{
    return wxString::FromUTF8(path.string());
}
}

TEST(FileCredentialStore, KeepsSecretsOfAnyTextPrivatelyAndAcrossInstances)
{
    TempDir folder;
    const auto file = folder / "vendor" / "app.credentials";
    // Holds an equals sign, a line break, a backslash and letters outside ASCII. The first two are
    // refused in a name but must survive in a secret.
    const wxString awkward = wxString::FromUTF8("p=ss\nword \\ \xc3\xa4\xe2\x82\xac |x");
    {
        // This store ends with the block, so the reads after it can only be answered from the
        // file.
        const auto store = MakeFileCredentialStore(PathText(file));
        EXPECT_FALSE(store->Find("EmailPassword").has_value()) << "no file yet";
        ASSERT_TRUE(store->Save("EmailPassword", awkward));
        ASSERT_TRUE(store->Save("Other", ""));
        ASSERT_TRUE(store->Save("EmailPassword", awkward + "2")) << "replacing keeps one entry";
    }
    // Owner-only access holds for the file and for the vendor folder, which did not exist before
    // Save.
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_EQ(FileMode(file.parent_path()), 0700u);
    EXPECT_EQ(ReadFileBytes(file).find("ss\nword"), std::string::npos) << "a line break in a secret never splits the file";

    const auto store = MakeFileCredentialStore(PathText(file));
    // The "missing" default tells an absent entry from one saved with an empty secret, such as
    // Other.
    EXPECT_EQ(store->Find("EmailPassword").value_or("missing"), awkward + "2");
    EXPECT_EQ(store->Find("Other").value_or("missing"), "");
    EXPECT_TRUE(store->Remove("Other"));
    EXPECT_FALSE(store->Find("Other").has_value());
    EXPECT_TRUE(store->Remove("Other")) << "removing what is not there is no failure";
    EXPECT_EQ(store->Find("EmailPassword").value_or("missing"), awkward + "2");
}

TEST(FileCredentialStore, RefusesWhatCannotBeKept)
{
    TempDir folder;
    std::ofstream(folder / "plain-file") << "x";
    // The folder would have to be made inside a file.
    const auto blocked = MakeFileCredentialStore(PathText(folder / "plain-file" / "app.credentials"));
    // Failure is reported as false or an empty result, without an exception.
    EXPECT_FALSE(blocked->Save("EmailPassword", "secret"));
    EXPECT_FALSE(blocked->Find("EmailPassword").has_value());

    const auto store = MakeFileCredentialStore(PathText(folder / "app.credentials"));
    // An empty name, one with an equals sign and one with a line break are each refused, although
    // the file itself could be written.
    for (const char* name : {"", "a=b", "two\nlines"})
        EXPECT_FALSE(store->Save(name, "secret")) << name;
}

TEST(UserCredentialStore, WithoutASessionBusUsesThePrivateFileInTheSettingsFolder)
{
    TempDir folder;
    const ScopedEnv config("XDG_CONFIG_HOME", folder.Path().c_str());
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    // With no bus address set, D-Bus clients may still find a socket named "bus" in the runtime
    // folder, so this variable has to go too.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
    EXPECT_FALSE(SecretServiceAvailable());
    // Without the service the factory gives null, so its callers must check before use.
    EXPECT_EQ(MakeSecretServiceCredentialStore("Quorvel"), nullptr);

    const auto store = MakeUserCredentialStore("Dravik-Works", "Quorvel");
    ASSERT_TRUE(store->Save("EmailPassword", "secret"));
    const auto file = folder / "Dravik-Works" / "Quorvel.credentials";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(FileMode(file), 0600u);
    EXPECT_EQ(store->Find("EmailPassword").value_or("missing"), "secret");
}

// One private keyring session for the whole suite: GLib keeps a process's
// session-bus connection once made, so a second bus in the same process would
// not be seen.
class DesktopKeyring : public testing::Test
{
protected:
    static void SetUpTestSuite() { session_ = std::make_unique<SecretServicePeer>(); }
    // Ends the session here and not at process exit, so the environment variables are put back for
    // later suites.
    static void TearDownTestSuite() { session_.reset(); }

private:
    // Static because GoogleTest makes a new fixture object for each test.
    static inline std::unique_ptr<SecretServicePeer> session_;
};

TEST_F(DesktopKeyring, KeepsAndRemovesASecret)
{
    ASSERT_TRUE(SecretServiceAvailable());
    const auto store = MakeSecretServiceCredentialStore("Quorvel-test");
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Save("EmailPassword", "secret"));
    EXPECT_EQ(store->Find("EmailPassword").value_or("missing"), "secret");
    EXPECT_TRUE(store->Remove("EmailPassword"));
    EXPECT_FALSE(store->Find("EmailPassword").has_value());
}

TEST_F(DesktopKeyring, IsWhereTheUserStoreKeepsSecretsWithNoFileBesideIt)
{
    TempDir folder;
    // Points the settings folder at an empty one, so any file written as a fallback would show up
    // there.
    const ScopedEnv config("XDG_CONFIG_HOME", folder.Path().c_str());
    const auto store = MakeUserCredentialStore("Dravik-Works", "Quorvel-test");
    ASSERT_TRUE(store->Save("EmailPassword", "secret"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Dravik-Works")) << "no private file next to a keyring";
    // A second store finds the secret, so it comes from the keyring and not from the first object.
    EXPECT_EQ(MakeUserCredentialStore("Dravik-Works", "Quorvel-test")->Find("EmailPassword").value_or("missing"), "secret");
    EXPECT_TRUE(store->Remove("EmailPassword"));
}
