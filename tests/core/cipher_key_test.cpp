/*
 * Checks how an installation gets its cipher key: the first request makes a key file readable by
 * its owner alone, and later requests return the key kept there. InstallationCipher builds a
 * cipher on such a key in the vendor's folder under the user's configuration. A key that cannot be
 * read or kept gives an empty result, which callers must test for.
 */
#include "core/CipherKey.h"

#include "ScopedEnv.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace
{

namespace fs = std::filesystem;

class CipherKeyTest : public testing::Test
{
protected:
    TempDir dir_;
    // Only a path: the folder is not created here, so the first test also covers making it. It
    // must be declared after dir_, which its initializer uses.
    fs::path folder_ = dir_ / "config";
    fs::path file_ = folder_ / kCipherKeyFileName;
};

TEST_F(CipherKeyTest, MadeOnceAndKeptPrivate)
{
    const std::optional<TeaCipher::Key> first = LoadOrCreateCipherKey(folder_);
    ASSERT_TRUE(first);
    ASSERT_TRUE(fs::exists(file_));
    EXPECT_EQ(FileMode(file_), 0600u);
    EXPECT_NE(*first, TeaCipher::Key{});

    const std::optional<TeaCipher::Key> second = LoadOrCreateCipherKey(folder_);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    // No temporary files are left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);

    // Another installation gets another key.
    const std::optional<TeaCipher::Key> other = LoadOrCreateCipherKey(dir_ / "other");
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *first);
}

TEST_F(CipherKeyTest, ReadsAKeptKeyAndTightensItsMode)
{
    fs::create_directories(folder_);
    std::ofstream(file_) << "0123456789abcdefFEDCBA9876543210\n";
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);

    const std::optional<TeaCipher::Key> key = LoadOrCreateCipherKey(folder_);
    ASSERT_TRUE(key);
    // Each word takes eight hex digits in file order, so "01234567" gives 0x01234567. Both letter
    // cases and the trailing newline are accepted.
    EXPECT_EQ(*key, (TeaCipher::Key{0x01234567, 0x89abcdef, 0xFEDCBA98, 0x76543210}));
    EXPECT_EQ(FileMode(file_), 0600u);
}

TEST_F(CipherKeyTest, ADamagedKeyIsNeitherUsedNorReplaced)
{
    fs::create_directories(folder_);
    // Among these are too few digits, 32 characters ending in a non-digit, and a full key followed
    // by more text.
    for (const std::string text : {"", "0123", "0123456789abcdefFEDCBA987654321x", "0123456789abcdefFEDCBA9876543210 7"})
    {
        std::ofstream(file_, std::ios::trunc) << text;
        EXPECT_FALSE(LoadOrCreateCipherKey(folder_)) << '"' << text << '"';
        // The file must stay as it is: a new key in its place could not decrypt what the old one
        // encrypted.
        EXPECT_EQ(ReadFileBytes(file_), text);
    }
}

TEST_F(CipherKeyTest, InstallationCipherKeepsItsKeyBesideTheSettings)
{
    const ScopedEnv configHome("XDG_CONFIG_HOME", folder_.c_str());

    const std::optional<TeaCipher> writer = InstallationCipher();
    const std::optional<TeaCipher> reader = InstallationCipher();
    const fs::path keyFile = folder_ / "Dravik-Works" / kCipherKeyFileName;
    const bool exists = fs::exists(keyFile);
    const unsigned mode = FileMode(keyFile);

    ASSERT_TRUE(writer && reader);
    EXPECT_TRUE(exists);
    EXPECT_EQ(mode, 0600u);
    // The two ciphers were made separately, so this works only if both loaded the same key.
    EXPECT_EQ(reader->DecryptString(writer->EncryptString("plant-password")), "plant-password");
}

TEST_F(CipherKeyTest, AFolderThatCannotBeMadeGivesNoKey)
{
    std::ofstream(dir_ / "file") << "in the way";
    EXPECT_FALSE(LoadOrCreateCipherKey(dir_ / "file" / "config"));
}

} // namespace
