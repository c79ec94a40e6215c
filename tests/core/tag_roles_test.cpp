/*
 * Checks which tag role names are offered for inputs and outputs. The names come from a stored
 * bar-separated list or, when none is stored, from the built-in one, and are then narrowed by kind
 * and by simulation mode. The fixture passes its own settings to each query, while the last test
 * relies on the settings and mode of the test process.
 */
#include "core/ConfigManager.h"
#include "core/StringList.h"
#include "core/TagRoles.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<wxString> Names(const wxArrayString& array)
{
    return {array.begin(), array.end()};
}

const std::vector<wxString> kBuiltinInputs = {
    "PV_In",      "SP_In",   "CV_In",   "MAN_Ctrl", "PID_Ctrl", "QVL_Ctrl", "WD_In",  "QVL_CV_Max",
    "QVL_CV_Min", "Case_ID", "Ext1_In", "Ext2_In",  "Ext3_In",  "Ext4_In",  "Ext5_In"};

// Settings in files of the test's own.
class TagRoles : public testing::Test
{
protected:
    std::vector<wxString> Roles(int direction, int kind, bool simulationMode)
    {
        return Names(GetDefaultTagRoles(direction, kind, settings, simulationMode));
    }

    TempDir folder;
    // Declared after the folder because members are built in order and destroyed in reverse: the
    // directory is there before the settings open and outlasts them.
    ConfigManager settings{SettingsFiles{(folder / "user.conf").string(), (folder / "machine.conf").string()}};
};
}

TEST_F(TagRoles, MissingSettingsGiveTheBuiltinLists)
{
    EXPECT_EQ(Roles(TagRoleInputs, TagRolesFromSettings, false), kBuiltinInputs);
    EXPECT_EQ(Roles(TagRoleOutputs, TagRolesFromSettings, true),
              (std::vector<wxString>{"CV_Out", "WD_Out", "SP_Req", "MAN_Req", "PID_Req", "QVL_Req"}));
}

TEST_F(TagRoles, OutputsBySimulationModeAndKind)
{
    // The four _Req names appear only with simulation on, and the trendable kind drops them even
    // then, together with WD_Out.
    const struct
    {
        int kind;
        bool simulation;
        std::vector<wxString> outputs;
    } cases[] = {
        {TagRolesFromSettings, false, {"CV_Out", "WD_Out"}},
        {TagRolesFromSettings, true, {"CV_Out", "WD_Out", "SP_Req", "MAN_Req", "PID_Req", "QVL_Req"}},
        {TagRolesBuiltIn, false, {"CV_Out", "WD_Out"}},
        {TagRolesTrendable, false, {"CV_Out"}},
        {TagRolesTrendable, true, {"CV_Out"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " simulation " << c.simulation);
        EXPECT_EQ(Roles(TagRoleOutputs, c.kind, c.simulation), c.outputs);
    }
}

TEST_F(TagRoles, TrendableInputsLeaveOutModesAndWatchdog)
{
    // Names are compared with case: MAN_Ctrl is left out while man_ctrl stays.
    settings.Write(DefaultInputTagsKey, "PV_In|MAN_Ctrl|man_ctrl|PID_Ctrl|WD_In|Ext1_In");
    EXPECT_EQ(Roles(TagRoleInputs, TagRolesTrendable, true),
              (std::vector<wxString>{"PV_In", "man_ctrl", "Ext1_In"}));
}

TEST_F(TagRoles, StoredListsReplaceTheBuiltinOnes)
{
    settings.Write(DefaultInputTagsKey, "PV_In|Flow\\|Total");
    // Valve_Req is in no built-in list, yet it is dropped outside simulation mode, while the
    // equally unknown Extra is kept.
    settings.Write(DefaultOutputTagsKey, "CV_Out|Valve_Req|Extra");
    EXPECT_EQ(Roles(TagRoleInputsAndOutputs, TagRolesFromSettings, false),
              (std::vector<wxString>{"PV_In", "Flow|Total", "CV_Out", "Extra"}));
    EXPECT_EQ(Roles(TagRoleInputs, TagRolesBuiltIn, false), kBuiltinInputs) << "built-in ignores the settings";
}

TEST_F(TagRoles, EmptyStoredListGivesNoNames)
{
    // A stored empty list is a choice of its own and must not fall back to the built-in names as a
    // missing key does.
    settings.Write(DefaultInputTagsKey, "");
    EXPECT_TRUE(Roles(TagRoleInputs, TagRolesFromSettings, false).empty());
}

TEST_F(TagRoles, ListsWrittenJoinedReadBack)
{
    wxArrayString edited;
    for (const char* name : {"PV_In", "A|B", "C\\"})
        edited.Add(name);
    settings.Write(DefaultInputTagsKey, JoinStringList(edited));
    // The second manager opens the same files while the first is still alive, so a written list
    // must be readable without waiting for the first one's destructor.
    ConfigManager reopened{SettingsFiles{(folder / "user.conf").string(), (folder / "machine.conf").string()}};
    EXPECT_EQ(Names(GetDefaultTagRoles(TagRoleInputs, TagRolesFromSettings, reopened, false)), Names(edited));
}

TEST(RequiredTagRoles, AreTheMinimalInputs)
{
    const std::vector<wxString> inputs = {"PV_In", "SP_In", "CV_In", "WD_In", "QVL_Ctrl"};
    EXPECT_EQ(Names(GetRequiredTagRoles(TagRoleInputs)), inputs);
    EXPECT_EQ(Names(GetRequiredTagRoles(TagRoleInputsAndOutputs)), inputs);
    EXPECT_TRUE(GetRequiredTagRoles(TagRoleOutputs).IsEmpty());
}

TEST(DefaultTagRoles, ReadTheApplicationContext)
{
    // The test process runs on fresh settings in simulation mode.
    EXPECT_EQ(Names(GetDefaultTagRoles(TagRoleInputs, TagRolesFromSettings)), kBuiltinInputs);
    // Six is the simulation list; outside simulation mode there would be two.
    EXPECT_EQ(GetDefaultTagRoles(TagRoleOutputs, TagRolesFromSettings).size(), 6u);
}
