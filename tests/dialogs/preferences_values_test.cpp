/*
 * Checks the value layer beneath the Preferences dialog without opening a window. ReadPreferences
 * gathers a PreferencesValues from the services, a test changes it, and WritePreferences spreads
 * it again over the settings file, the running services and the credential store. A test that
 * needs stores builds its own, so nothing carries over from one to the next. The last two tests
 * cover the rules that turn a stored capacity or language into a choice that is on offer.
 */
#include "dialogs/LanguageChoice.h"
#include "dialogs/PreferencesValues.h"

#include "PreferencesFixture.h"
#include "core/EmailPassword.h"
#include "core/SettingsKeys.h"

#include <gtest/gtest.h>

namespace
{
using namespace SettingsKey;

TEST(PreferencesValues, AnEmptyStoreConfirmedWritesTheDefaultsAndTheCapacityTheDialogCanShow)
{
    PreferencesStores stores;
    PreferencesValues values = ReadPreferences(stores.services);
    // Set by hand, as there is no language list here to make the choice.
    values.language = "en";
    WritePreferences(values, stores.services);

    const wxConfigBase& config = stores.config;
    struct Expected
    {
        const char* key;
        long value;
    };
    // The fallback of -1 is none of the expected values, so a key left unwritten fails and is
    // named in the message.
    for (const Expected& row : std::initializer_list<Expected>{
             {"TrendingCapacity", 64000},
             {"Theme", 0},
             {"CSVSeparator", 1},
             {"InitialProject", 2},
             {"Scripting", 0},
             {"DAServerVersion", 1},
             {"TrendingPeriod", 1000},
             {"TrendingBackground", 2434341},
             {"TrendingTitle", 16727808},
             {"TrendingData9", 12103583},
             {"EmailFrequency", 1},
             {"EmailPort", 25},
             {"EmailSecurity", 0},
             {"EmailIdentification", 0},
         })
        EXPECT_EQ(config.ReadLong(row.key, -1), row.value) << row.key;
    // Each switch is read with the opposite of its expected value as fallback, here and in the
    // next loop, so a missing key cannot pass.
    for (const char* on : {"UseBOM", "AutoConnect", "AutoSave", "SaveOnExit", "LoadOnStartup", "StDev",
                            "SimulationMode"})
        EXPECT_TRUE(config.ReadBool(on, false)) << on;
    for (const char* off : {"UseTcp", "UseWeb", "UseHttps", "EnableEmailing"})
        EXPECT_FALSE(config.ReadBool(off, true)) << off;
    EXPECT_EQ(config.Read("DefaultInputTags", ""), DefaultInputTags.Default());
    EXPECT_EQ(config.Read("DefaultOutputTags", ""), DefaultOutputTags.Default());
    // The fallback "x" tells an empty value that was written from a key that is absent.
    EXPECT_EQ(config.Read("EmailRecipients", "x"), "");
    EXPECT_EQ(config.Read("LDSTcp", ""), LDSTcp.Default());
    EXPECT_EQ(config.Read("Language", ""), "en");
    // The rates, the keep-awake mode and the password are not plain keys.
    for (const char* absent : {"MPCMainRate", "PowerMode", "EmailPassword"})
        EXPECT_FALSE(config.HasEntry(absent)) << absent;
}

TEST(PreferencesValues, RatesAndSleepingModeReachTheRunningServicesAndThePasswordTheCredentialStore)
{
    PreferencesStores stores;
    PreferencesValues values = ReadPreferences(stores.services);
    // The order is main, watchDog, command, script, as the checks below show; swapping two would
    // still compile.
    values.rates = {100, 1000, 600, 700};
    values.powerMode = 3;
    // The bar also separates the roles in the stored tag lists, so the password must come back
    // with it unchanged.
    values.password = "s3cret|pw";
    WritePreferences(values, stores.services);

    EXPECT_EQ(stores.rates.current.main, 100);
    EXPECT_EQ(stores.rates.current.watchDog, 1000);
    EXPECT_EQ(stores.rates.current.command, 600);
    EXPECT_EQ(stores.rates.current.script, 700);
    EXPECT_EQ(stores.power.GetMode(), 3);
    // The fixture's inhibitor grants every request, so this does not depend on the power settings
    // of the machine.
    EXPECT_TRUE(stores.power.IsAcquired());
    EXPECT_EQ(ReadEmailPassword(stores.config, *stores.credentials), "s3cret|pw");
    EXPECT_FALSE(stores.config.HasEntry("EmailPassword"));
    EXPECT_EQ(ReadPreferences(stores.services).password, "s3cret|pw");

    // An empty password has to replace the stored one, not leave it in place.
    values.password.clear();
    WritePreferences(values, stores.services);
    EXPECT_EQ(ReadEmailPassword(stores.config, *stores.credentials), "");
}

TEST(PreferencesValues, StoredValuesComeBackAsTheControlsShowThem)
{
    PreferencesStores stores;
    // Numbers that the controls cannot show come back as ones they can: Scripting 5 is read as 1
    // and Theme 7 as 2, while the capacity of 16000 is on offer and stays.
    stores.config.Write("Scripting", 5L);
    stores.config.Write("Theme", 7L);
    stores.config.Write("TrendingCapacity", 16000L);
    // The stored text is CV_Out|A\|B. The backslash makes the second bar part of a role, so this
    // splits into two items, CV_Out and A|B, not three.
    stores.config.Write("DefaultOutputTags", "CV_Out|A\\|B");
    const PreferencesValues values = ReadPreferences(stores.services);
    EXPECT_EQ(values.scripting, 1);
    EXPECT_EQ(values.theme, 2);
    EXPECT_EQ(values.trendingCapacity, 16000);
    ASSERT_EQ(values.outputTags.size(), 2u);
    EXPECT_EQ(values.outputTags[1], "A|B");

    WritePreferences(values, stores.services);
    EXPECT_EQ(stores.config.Read("DefaultOutputTags", ""), "CV_Out|A\\|B");
    // The write stores the value that was shown, so the 5 in the file is replaced by 1.
    EXPECT_EQ(stores.config.ReadLong("Scripting", -1), 1);
}

TEST(PreferencesValues, OutsideSimulationModeTheRequestRolesAreNotShownButKeptForTheReturn)
{
    PreferencesStores stores(false);
    stores.config.Write("DefaultOutputTags", "CV_Out|WD_Out|SP_Req|QVL_Req");
    PreferencesValues values = ReadPreferences(stores.services);
    EXPECT_EQ(values.outputTags, wxSplit("CV_Out|WD_Out", '|'));
    values.outputTags.Add("Valve_Out");
    WritePreferences(values, stores.services);
    // The visible roles come first, with the added one at their end, and the two hidden request
    // roles follow in their stored order.
    EXPECT_EQ(stores.config.Read("DefaultOutputTags", ""), "CV_Out|WD_Out|Valve_Out|SP_Req|QVL_Req")
        << "a return to simulation mode finds the request roles again";

    // The reset also drops the added Valve_Out. Outside simulation mode it gives two roles; the
    // same call with simulated services gives six, as the four request roles join them.
    SetBuiltInTagRoles(values, stores.services);
    EXPECT_EQ(values.outputTags, wxSplit("CV_Out|WD_Out", '|'));
    PreferencesStores simulated(true);
    SetBuiltInTagRoles(values, simulated.services);
    EXPECT_EQ(values.outputTags.size(), 6u);
}

TEST(PreferencesValues, SimulationModeIsTheStoredSettingForTheNextStart)
{
    PreferencesStores running(true);
    PreferencesValues values = ReadPreferences(running.services);
    EXPECT_TRUE(values.simulationMode) << "a fresh installation simulates";
    // Only the stored setting changes from here on; the simulationMode flag in the running
    // services stays true, and the last check shows that reading does not take its value from
    // there.
    values.simulationMode = false;
    WritePreferences(values, running.services);
    EXPECT_FALSE(running.config.ReadBool("SimulationMode", true));
    EXPECT_FALSE(ReadPreferences(running.services).simulationMode)
        << "shown as stored, though the program still runs simulated until it restarts";
}

TEST(PreferencesValues, CapacityShownIsTheStoredOneWhenOfferedElseTheLargest)
{
    // Pairs of stored and shown capacity. 1500 becomes 64000 although 1000 is nearer, so a number
    // that is not offered is not rounded to its neighbour, and 256000 comes down to the same
    // largest choice.
    for (auto [stored, shown] : std::initializer_list<std::pair<long, long>>{
             {1000, 1000}, {64000, 64000}, {65536, 64000}, {1500, 64000}, {256000, 64000}})
        EXPECT_EQ(ShownTrendingCapacity(stored), shown) << stored;
}

TEST(LanguageChoice, TheStoredLanguageFindsItsCatalogOrFallsBackToEnglish)
{
    // English is among the given codes as well, so adding it without a check for duplicates would
    // make four items.
    const std::vector<LanguageItem> items = LanguageItems(wxSplit("de,fr,en", ','));
    ASSERT_EQ(items.size(), 3u) << "English is listed once, last";
    EXPECT_EQ(items[2].code, "en");
    EXPECT_EQ(items[0].nativeName, "Deutsch");

    struct Case
    {
        const char* stored;
        const char* chosen;
    };
    // SelectLanguage returns an index into items, so an empty or unknown code must still give a
    // valid one, here 2 for English.
    for (const Case& row : std::initializer_list<Case>{
             {"de", "de"},
             {"fr", "fr"},
             {"de_AT", "de"}, // a system language with its region still finds its catalog
             {"de_DE", "de"},
             {"it", "en"},    // no catalog
             {"xx_YY", "en"}, // no language the toolkit knows
             {"", "en"},
         })
        EXPECT_EQ(items[SelectLanguage(items, row.stored)].code, row.chosen) << row.stored;
}
}
