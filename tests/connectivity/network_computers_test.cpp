// The names the network browser offers and returns.
#include "connectivity/NetworkComputers.h"

#include <gtest/gtest.h>

// Checks how computer names are gathered from multi-line text and a list into one list without
// blanks or repeats, keeping the order of first appearance.
TEST(NetworkComputers, ThisComputerComesFirstAndBlankOrRepeatedLinesOfTheSettingAreDropped)
{
    EXPECT_EQ(OfferedComputers("HOST", "PC7\n\n  PC8 \r\nHOST\nPC7\n"), (std::vector<wxString>{"HOST", "PC7", "PC8"}));
    EXPECT_EQ(OfferedComputers("HOST", ""), std::vector<wxString>{"HOST"});
}

TEST(NetworkComputers, TypedNamesComeFirstEachNameOnceAndEmptyLinesAreDropped)
{
    struct Case
    {
        const char* typed;
        std::vector<wxString> ticked;
        std::vector<wxString> expected;
    };
    // In the last case a doubled backslash yields one, and a backslash before a line break keeps
    // that break inside the name.
    const Case cases[] = {
        {"", {}, {}},
        {"PC2\nPC1\n", {"PC1", "PC3"}, {"PC2", "PC1", "PC3"}},
        {"\n\nPC1\n  \nPC1", {}, {"PC1"}},
        {"A\\\\B\nC\\\nD", {}, {"A\\B", "C\nD"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChosenComputers(c.typed, c.ticked), c.expected) << c.typed;
}
