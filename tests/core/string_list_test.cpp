/*
 * Checks that a list survives being joined into one bar-separated text and split again, even when
 * its items hold bars or backslashes.
 */
#include "core/StringList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<wxString> Items(const wxArrayString& array)
{
    return {array.begin(), array.end()};
}
}

TEST(StringList, Splits)
{
    // Backslash backslash bar is one escaped backslash followed by a real separator, so that row
    // gives two items.
    const struct
    {
        const char* text;
        std::vector<wxString> items;
    } cases[] = {
        {"", {}},
        {"PV_In", {"PV_In"}},
        {"PV_In|SP_In|CV_In", {"PV_In", "SP_In", "CV_In"}},
        {"a|b\\|c", {"a", "b|c"}},
        {"a|b|", {"a", "b", ""}},
        {"|", {"", ""}},
        {"a||b", {"a", "", "b"}},
        {"a\\\\|b", {"a\\", "b"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Items(SplitStringList(c.text)), c.items);
    }
}

TEST(StringList, JoinEscapesAndSplitRestores)
{
    wxArrayString items;
    for (const char* item : {"x|y", "z\\", "plain", "a\\b", ""})
        items.Add(item);
    const wxString joined = JoinStringList(items);
    EXPECT_EQ(joined, "x\\|y|z\\\\|plain|a\\b|");
    EXPECT_EQ(Items(SplitStringList(joined)), Items(items));
}
