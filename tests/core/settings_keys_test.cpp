/*
 * Checks how typed settings are read: ReadSetting takes a ConfigManager and a key object and gives
 * the stored value, held to the key's range where it has one, or the key's default when nothing is
 * stored. The fixture gives each test its own user and machine file paths in a temporary folder.
 * Some tests walk SettingsKey::Table(), a list of variants of pointers to key objects, to hold one
 * rule over many keys; others pin single keys. The last test follows stored rates on into
 * MpcRates.
 */
#include "core/SettingsKeys.h"

#include "TempDir.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/FolderRegistry.h"
#include "core/MpcRates.h"

#include <gtest/gtest.h>

#include <wx/filename.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <set>
#include <string>

namespace
{
// Joins the call operators of several lambdas into one visitor. There is no deduction guide, so
// Overloaded{...} relies on C++20 deducing the arguments of an aggregate.
template <class... Ts>
struct Overloaded : Ts...
{
    using Ts::operator()...;
};

struct SettingsFixture : testing::Test
{
    // Must stay above files, whose initialiser builds both paths from it.
    TempDir folder;
    SettingsFiles files{wxString((folder / "user.conf").string()), wxString((folder / "machine.conf").string())};
};

const char* NameOf(const SettingsKey::AnySetting& key)
{
    return std::visit([](const auto* setting) { return setting->name; }, key);
}
}

TEST_F(SettingsFixture, EveryKeyOnAnEmptyStoreReadsAsItsTabledDefault)
{
    const ConfigManager config(files);
    std::set<std::string> names;
    for (const SettingsKey::AnySetting& key : SettingsKey::Table()) {
        EXPECT_TRUE(names.insert(NameOf(key)).second) << "listed twice: " << NameOf(key);
        // Text keys take their default from a call, the other kinds from a field. A further kind
        // of key in the variant would not compile here until it has its own lambda.
        std::visit(Overloaded{
                       [&](const IntegerSetting* k) { EXPECT_EQ(ReadSetting(config, *k), k->defaultValue) << k->name; },
                       [&](const BooleanSetting* k) { EXPECT_EQ(ReadSetting(config, *k), k->defaultValue) << k->name; },
                       [&](const ColourSetting* k) { EXPECT_EQ(ReadSetting(config, *k), k->defaultValue) << k->name; },
                       [&](const TextSetting* k) { EXPECT_EQ(ReadSetting(config, *k), k->Default()) << k->name; },
                   },
                   key);
    }
    // An empty table would pass the loop above, so a few names are looked up as well.
    for (const char* expected : {"MPCMainRate", "TrendingData9", "CustomColour15", "EmailIdentification", "AuthPath"})
        EXPECT_TRUE(names.count(expected)) << expected;
}

TEST_F(SettingsFixture, DefaultsThatNeedThoughtComeOutAsIntended)
{
    const ConfigManager config(files);
    using namespace SettingsKey;
    // Nothing is mailed anywhere until the user asks for it.
    EXPECT_FALSE(ReadSetting(config, EnableEmailing));
    EXPECT_EQ(ReadSetting(config, EmailRecipients), "");
    EXPECT_EQ(ReadSetting(config, LDSTcp), "opc.tcp://localhost:4840/UADiscovery");
    EXPECT_EQ(ReadSetting(config, LDSWeb), "opc.wss://localhost:443/UADiscovery");
    EXPECT_EQ(ReadSetting(config, LDSHttps), "https://localhost:443/UADiscovery");
    EXPECT_FALSE(ReadSetting(config, Language).empty());
    EXPECT_EQ(ReadSetting(config, TrendingTitle), 16727808ul);
    EXPECT_EQ(ReadSetting(config, TrendingData(1)), 6907012ul);
    EXPECT_EQ(ReadSetting(config, TrendingData(9)), 12103583ul);
    EXPECT_STREQ(CustomColour(15).name, "CustomColour15");
    EXPECT_EQ(ReadSetting(config, CustomColour(0)), 16777215ul);

    TempDir data;
    // config was built before the folder is registered, so the default path has to be worked out
    // at the moment of the read.
    AppContext::Get()->GetFolders()->SetBase(wxFileName::DirName(wxString(data.Path().string())));
    ASSERT_TRUE(AppContext::Get()->GetFolders()->AddFolder("Config", ""));
    EXPECT_EQ(ReadSetting(config, CFGPath), AppContext::Get()->GetFolders()->GetPath("Config"));
}

TEST_F(SettingsFixture, StoredIntegersAreClampedToTheirRange)
{
    ConfigManager config(files);
    for (const SettingsKey::AnySetting& key : SettingsKey::Table()) {
        const auto* integer = std::get_if<const IntegerSetting*>(&key);
        // LONG_MIN stands for no lower limit. Such keys are skipped, since k.minimum - 1 would
        // overflow.
        if (!integer || (*integer)->minimum == LONG_MIN)
            continue;
        const IntegerSetting& k = **integer;
        // With a range of 50 to 1000, say, 49, 0 and -1000000 read as 50, while 1000, 1001 and
        // 1000000 read as 1000. The outermost values fit as long as no tabled range reaches beyond
        // a million either way.
        const struct
        {
            long stored;
            long expected;
        } cases[] = {{k.minimum - 1, k.minimum}, {0, std::clamp(0L, k.minimum, k.maximum)}, {-1000000, k.minimum},
                     {k.maximum, k.maximum}, {k.maximum + 1, k.maximum}, {1000000, k.maximum}};
        for (const auto& c : cases) {
            config.Write(k.name, c.stored);
            EXPECT_EQ(ReadSetting(config, k), c.expected) << k.name << " stored as " << c.stored;
        }
    }
}

TEST_F(SettingsFixture, ChoicesWhereEveryValueMeansSomethingAreReadAsStored)
{
    ConfigManager config(files);
    config.Write("Theme", 7L);      // any value but 0 and 1 is the system's appearance
    config.Write("Scripting", 5L);  // any value but 0 is Python
    // No pull towards the nearest named choice: 7 must not come back as 1.
    EXPECT_EQ(ReadSetting(config, SettingsKey::Theme), 7);
    EXPECT_EQ(ReadSetting(config, SettingsKey::Scripting), 5);
}

TEST_F(SettingsFixture, ColoursKeepRedInTheLowByteAndStayWithinTwentyFourBits)
{
    ConfigManager config(files);
    const ColourSetting& key = SettingsKey::TrendingBackground;
    // -1 gives 0, which shows that the value is clamped: masking to 24 bits would give 0xFFFFFF.
    const struct
    {
        long stored;
        unsigned long expected;
    } cases[] = {{255, 255}, {65280, 65280}, {-1, 0}, {0x1FFFFFF, 0xFFFFFF}};
    for (const auto& c : cases) {
        config.Write(key.name, c.stored);
        EXPECT_EQ(ReadSetting(config, key), c.expected) << c.stored;
    }
    EXPECT_EQ(ColourValue(255, 0, 0), 255ul) << "255 is pure red";
}

TEST_F(SettingsFixture, AStoredEmptyTextIsKeptAndOnlyAMissingKeyGivesTheDefault)
{
    ConfigManager config(files);
    EXPECT_EQ(ReadSetting(config, SettingsKey::DefaultOutputTags), "CV_Out|WD_Out|SP_Req|MAN_Req|PID_Req|QVL_Req");
    config.Write("DefaultOutputTags", wxString());
    EXPECT_EQ(ReadSetting(config, SettingsKey::DefaultOutputTags), "");
    config.Write("LastEmailDate", "20240131");
    EXPECT_EQ(ReadSetting(config, SettingsKey::LastEmailDate), "20240131");
}

TEST_F(SettingsFixture, TheMachineWideFileAnswersWhatTheUserFileLacks)
{
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // config is built. Nothing is written to user.conf, so both keys are missing there.
    std::ofstream(folder / "machine.conf") << "MPCMainRate=200\nEnableEmailing=1\n";
    const ConfigManager config(files);
    EXPECT_EQ(ReadSetting(config, SettingsKey::MPCMainRate), 200);
    EXPECT_TRUE(ReadSetting(config, SettingsKey::EnableEmailing));
}

TEST_F(SettingsFixture, LoopRatesOfZeroNeverReachTheLoopThreads)
{
    ConfigManager config(files);
    for (const char* key : {"MPCMainRate", "MPCWatchDogRate", "MPCCommandRate", "MPCScriptRate"})
        config.Write(key, 0L);
    // The zeros have to be stored before this line, which takes the rates from config. A stored 0
    // becomes 50 for main and 500 for the other three.
    const MpcRates rates(config);
    EXPECT_EQ(rates.current.main, 50);
    EXPECT_EQ(rates.current.watchDog, 500);
    EXPECT_EQ(rates.current.command, 500);
    EXPECT_EQ(rates.current.script, 500);
}
