/*
 * Checks the naming rules for applications and the question asked before another application
 * becomes the active one. The functions take plain values and return text, or an empty optional
 * when there is nothing to refuse or ask, so no project or window is needed.
 */
#include "app/ApplicationNames.h"
#include "app/ApplicationSwitch.h"

#include <gtest/gtest.h>

TEST(ApplicationNames, ANewNameIsNumberedPastEveryNameTaken)
{
    // Names are compared without regard to case, and the lowest free number from 2 up is taken:
    // with "New application" and "New application 3" present, the result is 2, not 4.
    const struct
    {
        std::vector<wxString> names;
        const char* unique;
    } cases[] = {
        {{}, "New application"},
        {{"Boilers"}, "New application"},
        {{"New application"}, "New application 2"},
        {{"new APPLICATION", "New application 2"}, "New application 3"},
        {{"New application", "New application 3"}, "New application 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UniqueApplicationName(c.names, "New application"), c.unique) << c.unique;
}

TEST(ApplicationNames, ARenameToANameTakenIsRefused)
{
    EXPECT_FALSE(RenameRefusal({"Boilers", "Dryers"}, "Kilns"));
    // An empty name passes here, since only a clash with a taken name is refused.
    EXPECT_FALSE(RenameRefusal({}, ""));
    const auto refusal = RenameRefusal({"Boilers", "Dryers"}, "dryers");
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, "The project already has an application named 'dryers'. Application names must be unique: "
                        "each names its trend logs.");
}

TEST(ApplicationSwitch, AskedOnlyWhileTheActiveApplicationHasConnectedGroups)
{
    // The first number counts connected groups; at 0 nothing is asked, even though the second
    // number is 1.
    EXPECT_FALSE(ApplicationSwitchQuestion({"Boilers", 0, 1, "Dryers", "QVL1: Fan"}));
    const auto withoutQvl = ApplicationSwitchQuestion({"Boilers", 1, 0, "Dryers", "QVL1: Fan"});
    ASSERT_TRUE(withoutQvl);
    EXPECT_EQ(*withoutQvl, "The loop 'QVL1: Fan' belongs to the application 'Dryers'. Showing it makes 'Dryers' the "
                           "active application and disconnects 'Boilers':\n\n- its 1 connected group stops reading "
                           "and writing;\n\nDisconnect it and show the loop?");
}
