/*
 * Checks how the four MpcRates values start from defaults, go to the configuration and come back,
 * and how a rate becomes a wait. Each test that stores values has its own folder, so no settings
 * carry over from another.
 */
#include "core/MpcRates.h"

#include "TempDir.h"
#include "core/ConfigManager.h"

#include <gtest/gtest.h>

namespace
{
SettingsFiles FilesIn(const TempDir& folder)
{
    return {wxString((folder / "user.conf").string()), wxString((folder / "machine.conf").string())};
}
}

TEST(MpcRates, StartFromTheDefaultsWhenNothingIsStored)
{
    TempDir folder;
    ConfigManager config(FilesIn(folder));
    const MpcRates rates(config);
    EXPECT_EQ(rates.current.main, 50);
    EXPECT_EQ(rates.current.watchDog, 3000);
    EXPECT_EQ(rates.current.command, 2000);
    EXPECT_EQ(rates.current.script, 1000);
    EXPECT_EQ(MpcRates::defaults.main, 50);
    EXPECT_EQ(MpcRates::defaults.watchDog, 3000);
    EXPECT_EQ(MpcRates::defaults.command, 2000);
    EXPECT_EQ(MpcRates::defaults.script, 1000);
}

TEST(MpcRates, SavedValuesComeBackUnderTheirOwnKeys)
{
    TempDir folder;
    {
        // This block ends the first ConfigManager, so the second one has to get the values from
        // the files.
        ConfigManager config(FilesIn(folder));
        MpcRates rates(config);
        rates.current.main = 100;
        rates.current.watchDog = 4000;
        rates.current.command = 2500;
        rates.current.script = 500;
        rates.Save(config);
    }
    ConfigManager config(FilesIn(folder));
    // The fallback of 0 differs from the saved values and the defaults, so a missing key can't
    // pass unnoticed.
    EXPECT_EQ(config.ReadLong("MPCMainRate", 0), 100);
    EXPECT_EQ(config.ReadLong("MPCWatchDogRate", 0), 4000);
    EXPECT_EQ(config.ReadLong("MPCCommandRate", 0), 2500);
    EXPECT_EQ(config.ReadLong("MPCScriptRate", 0), 500);
    const MpcRates reread(config);
    EXPECT_EQ(reread.current.main, 100);
    EXPECT_EQ(reread.current.script, 500);
}

TEST(MpcRates, ATickNeverWaitsLessThanTenMilliseconds)
{
    struct Case
    {
        std::int32_t rate;
        long waitMs;
    };
    // Rates from 10 up pass unchanged; 9, 0 and -5 are all raised to 10.
    for (const Case& c : {Case{50, 50}, Case{10, 10}, Case{9, 10}, Case{0, 10}, Case{-5, 10}})
        EXPECT_EQ(MpcRates::TickWait(c.rate).count(), c.waitMs) << "rate " << c.rate;
}
