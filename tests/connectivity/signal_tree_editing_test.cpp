// The rules behind the signal tree's editing commands.
#include "connectivity/SignalTreeEditing.h"

#include "SignalTreeFixture.h"
#include "connectivity/SignalTree.h"

#include <gtest/gtest.h>

namespace {

// Keeps the order of the tags, so the comparisons below also fix the order in which the roles are
// created.
std::vector<wxString> Roles(const std::vector<std::unique_ptr<TagData>>& tags)
{
    std::vector<wxString> roles;
    for (const auto& tag : tags)
        roles.push_back(tag->GetConfiguration());
    return roles;
}

} // namespace

// Each direction is counted by itself. With three loops, inputs on 1 and 3 leave loop 2, and the
// single output on loop 2 leaves 1 and 3; no loops at all gives an empty list.
TEST(SignalTreeEditing, FreeLoopsSkipThoseWithAGroupOfTheDirection)
{
    SignalTree tree;
    AddGroup(tree, "LP1_a", true);
    AddGroup(tree, "LP3_b", true);
    AddGroup(tree, "LP2_out", false);
    AddGroup(tree, "LP9_far", true); // beyond the diagram's loops: removes nothing
    EXPECT_EQ(FreeLoops(tree, 3, true), std::vector<int>{2});
    EXPECT_EQ(FreeLoops(tree, 3, false), (std::vector<int>{1, 3}));
    EXPECT_TRUE(FreeLoops(tree, 0, true).empty());
    AddGroup(tree, "Odd name", true); // counts as loop 1
    EXPECT_EQ(FreeLoops(tree, 2, true), std::vector<int>{2});
}

// Groups are ordered by loop number and, within a loop, inputs before outputs. The function gives
// the node to insert behind, and equal keys go after those already there.
TEST(SignalTreeEditing, NewGroupsGoAfterEveryGroupWhoseKeyIsNotGreater)
{
    SignalTree tree;
    TreeNode* in1 = AddGroup(tree, "LP1_In", true);
    TreeNode* out1 = AddGroup(tree, "LP1_Out", false);
    AddGroup(tree, "LP3_In", true);
    const struct
    {
        const char* name;
        bool input;
        // Null means that the new group becomes the first one, as for loop 0, which sorts before
        // everything in the tree.
        TreeNode* after;
    } cases[] = {
        {"LP2_x", true, out1},  // between loop 1 and loop 3
        {"LP1_y", false, out1}, // a second output of loop 1 after the first
        {"LP1_z", true, in1},   // an input of loop 1 directly after loop 1's input
        {"LP0_z", true, nullptr},
    };
    for (const auto& c : cases) {
        GroupData added(c.name, "", c.input);
        EXPECT_EQ(GroupPredecessor(tree, added), c.after) << c.name;
    }
    GroupData last("LP4_x", "", true);
    // Loop 4 exceeds every key present, so the predecessor is the last child, the input of loop 3.
    EXPECT_EQ(GroupPredecessor(tree, last), tree.GetRoot()->GetChildren().back().get());
}

// UA numbers its types differently from the other kinds: 5 is the integer type of WD_In there but
// the floating-point type of PV_In elsewhere. Since 0 is a real UA type (see QVL_Ctrl), an unknown
// role gives -1 for UA and 0 otherwise. Roles match by exact case.
TEST(SignalTreeEditing, DefaultDataTypesByRoleAndServer)
{
    const struct
    {
        const char* role;
        int ua;
        int other;
    } cases[] = {{"PV_In", 10, 5},   {"SP_Req", 10, 5},  {"QVL_CV_Min", 10, 5}, {"WD_In", 5, 3},
                 {"Case_ID", 5, 3},  {"QVL_Ctrl", 0, 11}, {"MAN_Req", 0, 11},  {"pv_in", -1, 0},
                 {"Anything", -1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(DefaultDataType(SERVER_UA, c.role), c.ua) << c.role;
        EXPECT_EQ(DefaultDataType(SERVER_DA, c.role), c.other) << c.role;
        EXPECT_EQ(DefaultDataType(SERVER_SIM, c.role), c.other) << c.role;
        EXPECT_EQ(DefaultDataType(SERVER_UNCONFIGURED, c.role), c.other) << c.role;
    }
}

// The group already holds PV_In and SP_In, so those two are left out of the full set.
TEST(SignalTreeEditing, LoopTagsSkipHeldRolesAndGetTheirAddressOnlyOnTheSimulator)
{
    SignalTree tree;
    TreeNode* input = AddGroup(tree, "LP2_In", true);
    AddTag(tree, input, "PV_In");
    AddTag(tree, input, "SP_In");

    auto tags = MakeLoopTags(LoopTagSetRoles(LoopTagSet::AllInputs), *input, SERVER_SIM);
    EXPECT_EQ(Roles(tags), (std::vector<wxString>{"CV_In", "MAN_Ctrl", "PID_Ctrl", "QVL_Ctrl", "WD_In", "QVL_CV_Max",
                                                  "QVL_CV_Min", "Case_ID", "Ext1_In", "Ext2_In", "Ext3_In", "Ext4_In",
                                                  "Ext5_In"}));
    // Built from the loop number in the group's name and the role without its direction: LP2_In
    // and CV_In give "Loop2.CV".
    EXPECT_EQ(tags[0]->address, "Loop2.CV");
    EXPECT_EQ(tags[0]->access, TagData::AccessReadable);

    // CV_In appears again because the first call only returned its tags and did not add them to
    // the group; they belong to the caller.
    auto ua = MakeLoopTags(LoopTagSetRoles(LoopTagSet::MinimalInputs), *input, SERVER_UA);
    ASSERT_EQ(Roles(ua), (std::vector<wxString>{"CV_In", "WD_In", "QVL_Ctrl"}));
    // Only the simulator's addresses follow from the role, so for a UA server the address stays
    // empty for the user to fill in.
    EXPECT_EQ(ua[0]->address, "");
    EXPECT_EQ(ua[1]->datatype, 5);
    EXPECT_EQ(ua[2]->datatype, 0);

    TreeNode* output = AddGroup(tree, "LP2_Out", false);
    auto outputs = MakeLoopTags(LoopTagSetRoles(LoopTagSet::AllOutputs), *output, SERVER_SIM);
    ASSERT_FALSE(outputs.empty());
    EXPECT_EQ(outputs[0]->GetConfiguration(), "CV_Out");
    // Access follows the direction of the group: inputs are readable, outputs writable.
    EXPECT_EQ(outputs[0]->access, TagData::AccessWritable);
}

// The same number means different things by server kind: 10 is floating point for UA but not for
// the simulator. A separator index outside the known ones falls back to the semicolon.
TEST(SignalTreeEditing, FloatingPointTypesAndSeparators)
{
    EXPECT_TRUE(IsFloatingPointType(SERVER_UA, 9));
    EXPECT_TRUE(IsFloatingPointType(SERVER_UA, 10));
    EXPECT_FALSE(IsFloatingPointType(SERVER_UA, 5));
    EXPECT_TRUE(IsFloatingPointType(SERVER_DA, 4));
    EXPECT_TRUE(IsFloatingPointType(SERVER_SIM, 5));
    EXPECT_FALSE(IsFloatingPointType(SERVER_SIM, 10));
    EXPECT_EQ(CsvSeparatorChar(0), ',');
    EXPECT_EQ(CsvSeparatorChar(1), ';');
    EXPECT_EQ(CsvSeparatorChar(2), '\t');
    EXPECT_EQ(CsvSeparatorChar(7), ';');
}
