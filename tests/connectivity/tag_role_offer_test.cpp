// The tag browser's role rules: the roles of the group's direction, the role
// a node's name stands for, and the bindings that are refused.
#include "connectivity/TagRoleOffer.h"

#include "core/StringList.h"
#include "core/TagData.h"
#include "core/TagRoles.h"

#include <gtest/gtest.h>

namespace {

// The order of the built-in lists matters: a test below expects PV_In to come first.
const wxArrayString inputs = SplitStringList(BuiltinInputTagRoles);
const wxArrayString outputs = SplitStringList(BuiltinOutputTagRoles);

// Copies into a vector so that whole role lists can be compared with EXPECT_EQ.
std::vector<wxString> List(const wxArrayString& roles)
{
    return {roles.begin(), roles.end()};
}

} // namespace

TEST(TagRoleOffer, AGroupIsOfferedTheRolesOfItsDirectionNotYetUsed)
{
    TagRoleOffer input(inputs, {});
    EXPECT_EQ(List(input.Roles()), List(inputs));
    EXPECT_FALSE(input.IsOutput("PV_In"));
    // The constructor takes a count and a pointer and copies the strings, so the temporary vector
    // need only live until the end of this statement. The count has to match its size.
    input.RemoveUsed(wxArrayString(2, std::vector<wxString>{"pv_in", "WD_In"}.data()));
    EXPECT_EQ(input.Roles().Index("PV_In"), wxNOT_FOUND) << "used in any letter case";
    EXPECT_EQ(input.Roles().Index("WD_In"), wxNOT_FOUND);
    // Exactly two roles fewer: nothing else was removed along with them.
    EXPECT_EQ(input.Roles().size(), inputs.size() - 2);

    const TagRoleOffer output({}, outputs);
    EXPECT_EQ(List(output.Roles()), List(outputs));
    for (const wxString& role : output.Roles())
        EXPECT_TRUE(output.IsOutput(role)) << role;

    const TagRoleOffer both(inputs, outputs);
    EXPECT_EQ(both.Roles().size(), inputs.size() + outputs.size());
    EXPECT_EQ(both.Roles()[0], "PV_In") << "inputs first";
}

TEST(TagRoleOffer, ANodeStandsForTheOfferedRoleItsNameEndsWith)
{
    const TagRoleOffer input(inputs, {});
    const TagRoleOffer output({}, outputs);
    const struct
    {
        // The same node can get different answers from the two offers: TIC101_CV_Out stands for
        // CV_Out in an output group and for nothing in an input group.
        const TagRoleOffer* offer;
        ServerType server;
        const char* node;
        // The role as the list spells it, whatever the letter case of the node: tic101.sp_in gives
        // SP_In. Empty means that no offered role fits.
        const char* role;
    } cases[] = {
        {&input, SERVER_UA, "TIC101_PV_In", "PV_In"},
        {&input, SERVER_UA, "tic101.sp_in", "SP_In"},
        {&input, SERVER_DA, "Area1.Loop4.QVL_CV_Max", "QVL_CV_Max"},
        {&input, SERVER_UA, "TIC101_CV_Out", ""}, // an output role is not offered to an input group
        {&output, SERVER_UA, "TIC101_CV_Out", "CV_Out"},
        {&output, SERVER_UA, "Temperature1", ""},
        {&input, SERVER_SIM, "Loop2.PV", "PV_In"}, // the simulator's items by their suffix
        {&output, SERVER_SIM, "Loop2.CVOUT", "CV_Out"},
        {&output, SERVER_SIM, "Loop2.PV", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.offer->RoleForNode(c.server, c.node), c.role) << c.node;

    // Both roles fit the end of X.PV_In and the shorter is listed first, so taking the first match
    // would give In.
    const TagRoleOffer nested(wxArrayString(2, std::vector<wxString>{"In", "PV_In"}.data()), {});
    EXPECT_EQ(nested.RoleForNode(SERVER_UA, "X.PV_In"), "PV_In") << "the longest role that fits";
}

TEST(TagRoleOffer, AnOutputRoleNeedsAWritableNodeAndARoleOneNode)
{
    const TagRoleOffer both(inputs, outputs);
    const int readOnly = TagData::AccessReadable;
    const int readWrite = TagData::AccessReadable | TagData::AccessWritable;
    // The whole sentence is compared, so a change of wording has to be made here too.
    EXPECT_EQ(both.Refusal("CV_Out", "ns=1;s=Other.ReadOnly", readOnly),
              "CV_Out is written to the plant, but the server reports ns=1;s=Other.ReadOnly as not writable.");
    // As an integer, -1 has all its bits set, so a plain test of the writable bit would accept it.
    EXPECT_FALSE(both.Refusal("SP_Req", "n", -1).empty()) << "unknown access is not writable";
    EXPECT_TRUE(both.Refusal("CV_Out", "n", readWrite).empty());
    EXPECT_TRUE(both.Refusal("PV_In", "n", readOnly).empty());
    // An empty role has no direction, so a read-only node is no obstacle.
    EXPECT_TRUE(both.Refusal("", "n", readOnly).empty());

    // The second row has no role. It must not count as a binding of the empty role, which is asked
    // for below with another node.
    const std::vector<ListedRole> listed{{"PV_In", "ns=1;s=A"}, {"", "ns=1;s=B"}};
    EXPECT_EQ(BoundRoleRefusal("PV_In", "ns=1;s=C", listed),
              "PV_In is already bound to ns=1;s=A in this group. Delete that row first to bind it to another node.");
    EXPECT_TRUE(BoundRoleRefusal("PV_In", "ns=1;s=A", listed).empty()) << "the same node: its description changes";
    EXPECT_TRUE(BoundRoleRefusal("", "ns=1;s=C", listed).empty());
    // The check goes by role, not by node: ns=1;s=A already serves PV_In and may still take SP_In.
    EXPECT_TRUE(BoundRoleRefusal("SP_In", "ns=1;s=A", listed).empty());
}
