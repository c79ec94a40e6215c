/*
 * Checks both directions of a GUID's text form: writing gives braced upper-case digits, while
 * reading takes either case but only the whole form, and leaves its output unchanged on failure.
 */
#include "platform/com/Guid.h"

#include <gtest/gtest.h>

TEST(Guid, WritesTheBracedRegistryFormInUpperCase)
{
    const GUID category{0x63D5F432, 0xCFE4, 0x11D1, {0xB2, 0xC8, 0x00, 0x60, 0x08, 0x3B, 0xA1, 0xFB}};
    EXPECT_EQ(GuidToString(category), "{63D5F432-CFE4-11D1-B2C8-0060083BA1FB}");
    EXPECT_EQ(GuidToString(GUID{}), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, ReadsBackOnlyTheWholeBracedForm)
{
    GUID read;
    ASSERT_TRUE(GuidFromString("{cc603642-66d7-48f1-b69a-b625e73652d7}", read));
    EXPECT_EQ(GuidToString(read), "{CC603642-66D7-48F1-B69A-B625E73652D7}");

    const GUID before = read;
    // In turn: empty, no braces, one digit short, a misplaced dash at the right length, and a
    // non-hexadecimal digit.
    for (const char* bad : {"", "CC603642-66D7-48F1-B69A-B625E73652D7", "{CC603642-66D7-48F1-B69A-B625E73652D}",
                            "{CC603642-66D7-48F1-B69AB625E73652D7-}", "{CC603642-66D7-48F1-B69A-B625E73652DG}"}) {
        EXPECT_FALSE(GuidFromString(bad, read)) << bad;
        EXPECT_EQ(read, before) << bad;
    }
}
