/*
 * Checks that update sources read from the settings count as configured only once both addresses
 * are stored, and that received and expected byte counts become a gauge percentage. The first test
 * keeps one settings store through its steps, so their order matters.
 */
#include "app/UpdateSources.h"

#include "../dialogs/PreferencesFixture.h"

#include <gtest/gtest.h>

namespace
{
TEST(UpdateSources, NoSiteUntilBothAddressesAreSet)
{
    PreferencesStores stores;
    EXPECT_FALSE(ReadUpdateSources(stores.config).IsConfigured()) << "there is no built-in site";
    // The blank in front and the CR LF behind show that an address is trimmed when read.
    stores.config.Write("UpdateVersionFileUrl", " https://updates.example.com/quorvel/Quorvel.txt\r\n");
    EXPECT_FALSE(ReadUpdateSources(stores.config).IsConfigured());
    stores.config.Write("UpdateInstallerUrl", "https://updates.example.com/quorvel/setup");
    const UpdateSources sources = ReadUpdateSources(stores.config);
    EXPECT_TRUE(sources.IsConfigured());
    EXPECT_EQ(sources.versionFileUrl, "https://updates.example.com/quorvel/Quorvel.txt");
    EXPECT_EQ(sources.NotesUrl("notes.html"), "https://updates.example.com/quorvel/notes.html");
}

TEST(UpdateSources, TheGaugeMovesWithTheBytesReceived)
{
    struct Case
    {
        long long received, expected;
        int percent;
    };
    // 1000000 of 2000000 gives 49, not 50: whole KiB are taken first, and 97600 / 1953 = 49.97 is
    // cut.
    for (const Case& c : std::initializer_list<Case>{
             {0, 100, 0},
             {50, 100, 50},
             {100, 100, 100},
             {1000000, 2000000, 49}, // counted in KiB above 1 MiB: 100 x 976 / 1953
             {1048576, 1048576, 100},
             {10, 0, -1},            // no size given: the gauge pulses
             {10, -1, -1},
             {300, 200, 100},
         })
        EXPECT_EQ(ProgressPercent(c.received, c.expected), c.percent) << c.received << " of " << c.expected;
}
}
