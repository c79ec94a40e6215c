/*
 * Checks the text functions behind the About window without opening one. What varies is mostly
 * passed in (word size, year, free bytes, engine and toolkit version), so whole strings can be
 * compared. Texts that depend on the libraries of the build are checked by prefix or by a phrase
 * of their licence.
 */
#include "app/AboutTexts.h"
#include "app/MakerInfo.h"
#include "app/ProgramVersion.h"

#include <gtest/gtest.h>

namespace
{
TEST(AboutTexts, TitleNamesVersionAndWordSize)
{
    EXPECT_EQ(AboutTitle(64), "Quorvel version 1.2.2 (64 bits)");
    EXPECT_EQ(AboutTitle(), "Quorvel version 1.2.2 (64 bits)") << "the build is 64-bit";
    // Two digits each for minor and patch: 1 * 10000 + 2 * 100 + 2 gives 10202 for 1.2.2.
    EXPECT_EQ(programVersionNumber, 10202);
}

TEST(AboutTexts, CopyrightRunsFromTheFirstYearToThisOne)
{
    const wxString name = wxString::FromUTF8(maker.name);
    // A later year gives a range; the first year itself, below, stands alone.
    EXPECT_EQ(AboutCopyright(maker.firstYear + 2),
              wxString::FromUTF8("Copyright \u00a9 ") + wxString::Format("%i-%i ", maker.firstYear, maker.firstYear + 2)
                  + name);
    EXPECT_EQ(AboutCopyright(maker.firstYear),
              wxString::FromUTF8("Copyright \u00a9 ") + wxString::Format("%i ", maker.firstYear) + name);
}

TEST(AboutTexts, FreeMemoryIsShownInWholeMebibytes)
{
    // Parts of a mebibyte are dropped: 1048575 bytes, one short of a full one, still show 0. A
    // negative count means the amount is not known.
    for (auto [bytes, text] : std::initializer_list<std::pair<long long, const char*>>{
             {0, "0 MB free"},
             {1048575, "0 MB free"},
             {1048576, "1 MB free"},
             {8LL * 1024 * 1048576 + 5, "8192 MB free"},
             {-1, "unknown"},
         })
        EXPECT_EQ(FreeMemoryText(bytes), text) << bytes;
}

TEST(AboutTexts, LibrariesAreListedInOrderWithTheBuildsVersions)
{
    const std::vector<wxString> versions = LibraryVersions("Lua", "5.4.4", wxVersionInfo("wxWidgets", 3, 2, 2, "", "Copyright (c) toolkit"));
    ASSERT_EQ(versions.size(), 6u);
    EXPECT_EQ(versions[0], "plot: 1.0.3");
    EXPECT_EQ(versions[1], "Lua: 5.4.4");
    const char* prefixes[] = {"open62541: 1.", "wxWidgets: 3.2.2", "OpenSSL: OpenSSL 3.", "cURL: 7."};
    // The offset of 2 skips the plot and engine entries checked above.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(versions[i + 2].StartsWith(prefixes[i])) << versions[i + 2];

    const std::vector<LibraryNotice> notices = LibraryNotices("Python", "Python notice", wxVersionInfo("wxWidgets", 3, 2, 2, "", "Copyright (c) toolkit"));
    ASSERT_EQ(notices.size(), 5u);
    EXPECT_EQ(notices[0].title, "Python");
    EXPECT_EQ(notices[0].text, "Python notice");
    const char* titles[] = {"open62541", "wxWidgets", "OpenSSL", "cURL"};
    for (int i = 0; i < 4; ++i)
    {
        // Here the offset is 1, as only the engine's notice comes first: plot has a version but no
        // notice.
        EXPECT_EQ(notices[i + 1].title, titles[i]);
        EXPECT_FALSE(notices[i + 1].text.empty()) << titles[i];
    }
    EXPECT_NE(notices[1].text.Find("Mozilla Public License"), wxNOT_FOUND);
    EXPECT_TRUE(notices[2].text.StartsWith("Copyright (c) toolkit"));
    EXPECT_NE(notices[3].text.Find("Apache License 2.0"), wxNOT_FOUND);
}
}
