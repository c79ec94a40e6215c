/*
 * Drives a SignalTree directly, without a window, and compares its children, labels and groups
 * with the expected ones. A recording observer set on the tree turns each callback into a line of
 * text, so a test can compare the notifications and their order as one vector. The last test
 * writes one tree to a CSV file in a temporary directory and reads it into a second tree that
 * already holds a group.
 */
#include "SignalTreeFixture.h"
#include "TempDir.h"

#include "connectivity/SignalTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Records what the view would be told, as short lines.
class RecordingObserver : public SignalTreeObserver
{
public:
    void NodeAdded(TreeNode* parent, TreeNode* node) override
    {
        events.push_back("added " + node->GetLabel().utf8_string() + " under " + parent->GetLabel().utf8_string());
    }
    // The label is read inside the call, so the tree has to report a deletion while the node still
    // exists.
    void NodeDeleted(TreeNode* parent, TreeNode* node) override
    {
        events.push_back("deleted " + node->GetLabel().utf8_string() + " under " + parent->GetLabel().utf8_string());
    }
    void NodeChanged(TreeNode* node) override { events.push_back("changed " + node->GetLabel().utf8_string()); }
    void Cleared() override { events.push_back("cleared"); }

    std::vector<std::string> events;
};

// Child order is kept, so comparing the result with a vector checks positions as well as names.
std::vector<wxString> Labels(const TreeNode& node)
{
    std::vector<wxString> labels;
    for (const auto& child : node.GetChildren())
        labels.push_back(child->GetLabel());
    return labels;
}

} // namespace

TEST(SignalTree, FreshTreeHasOnlyTheServerNode)
{
    SignalTree tree;
    ASSERT_NE(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetRoot()->GetLabel(), "New server");
    EXPECT_TRUE(tree.GetRoot()->IsContainer());
    EXPECT_TRUE(tree.GetRoot()->GetChildren().empty());
    EXPECT_TRUE(tree.ListGroups().empty());
}

TEST(SignalTree, StructureChangesKeepOrderAndTellTheObserver)
{
    SignalTree tree;
    RecordingObserver observer;
    // Set before the first group is added, because the expected log starts with that group.
    tree.SetObserver(&observer);

    TreeNode* in = AddGroup(tree, "LP1_In", true);
    TreeNode* out = AddGroup(tree, "LP1_Out", false);
    TagData* pv = AddTag(tree, in, "PV_In");
    ASSERT_NE(pv, nullptr);
    TreeNode* pvNode = tree.FindNode(pv);
    ASSERT_NE(pvNode, nullptr);

    // A leaf takes no children; the record offered is dropped.
    EXPECT_EQ(tree.AddLeaf(pvNode, std::make_unique<TagData>("X", "", "", 5, 3)), nullptr);
    // Refused calls must not reach the observer either: neither X nor LP9_X appears in the
    // expected log.
    EXPECT_EQ(tree.AddContainer(pvNode, std::make_unique<GroupData>("LP9_X", "")), nullptr);

    // The new group goes directly after the sibling: with LP1_In at 0 and LP1_Out at 1, LP2_In
    // lands between them.
    tree.InsertContainer(tree.GetRoot(), in, std::make_unique<GroupData>("LP2_In", ""));
    tree.PrependContainer(tree.GetRoot(), std::make_unique<GroupData>("LP0_First", ""));
    // A sibling that is not a child of the parent appends.
    tree.InsertContainer(tree.GetRoot(), pvNode, std::make_unique<GroupData>("LP3_Last", ""));
    EXPECT_EQ(Labels(*tree.GetRoot()),
              (std::vector<wxString>{"LP0_First", "LP1_In", "LP2_In", "LP1_Out", "LP3_Last"}));

    // Deleting the server node or null does nothing: the five groups stay and no "deleted" line is
    // logged.
    tree.Delete(tree.GetRoot());
    tree.Delete(nullptr);
    EXPECT_EQ(tree.GetRoot()->GetChildren().size(), 5u);

    // The pointer out must not be used after this line.
    tree.Delete(out);
    tree.SetLabel(in, "LP1_Inputs");
    EXPECT_EQ(Labels(*tree.GetRoot()), (std::vector<wxString>{"LP0_First", "LP1_Inputs", "LP2_In", "LP3_Last"}));

    // Clear keeps the server node and its label, and reports one "cleared" instead of a deletion
    // for each group.
    tree.Clear();
    EXPECT_TRUE(tree.GetRoot()->GetChildren().empty());
    EXPECT_EQ(tree.GetRoot()->GetLabel(), "New server");

    const std::vector<std::string> expected{
        "added LP1_In under New server", "added LP1_Out under New server", "added PV_In under LP1_In",
        "added LP2_In under New server", "added LP0_First under New server", "added LP3_Last under New server",
        "deleted LP1_Out under New server", "changed LP1_Inputs", "cleared"};
    EXPECT_EQ(observer.events, expected);
}

TEST(SignalTree, SetServerCopiesTheRecordAndLabelsTheServerNode)
{
    SignalTree tree;
    RecordingObserver observer;
    tree.SetObserver(&observer);
    ServerData server(SERVER_UA, "Plant UA", "opc.tcp://127.0.0.1:4840");
    tree.SetServer(server);
    EXPECT_EQ(tree.GetServer(), server);
    EXPECT_EQ(tree.GetServerLabel(), "Plant UA");
    // One change is reported, and the label must be set before the call, since the observer reads
    // it from the node.
    EXPECT_EQ(observer.events, std::vector<std::string>{"changed Plant UA"});
}

TEST(SignalTree, CsvExportAndImportGoThroughTheTree)
{
    TempDir dir;
    const wxString path = (dir / "signals.csv").string();

    SignalTree source;
    source.SetLabel(source.GetRoot(), "Plant");
    TreeNode* in = AddGroup(source, "LP2_In", true);
    AddTag(source, in, "PV_In")->units = "degC";
    AddTag(source, in, "SP_In");
    TreeNode* out = AddGroup(source, "LP2_Out", false);
    AddTag(source, out, "CV_Out");
    ASSERT_TRUE(ExportSignalTreeCsv(source, path, true, ';'));

    SignalTree target;
    // An old group shows that the import replaces the content: two groups are expected afterwards,
    // not three.
    AddGroup(target, "LP9_Old", true);
    RecordingObserver observer;
    // Set after LP9_Old was added, so the first event recorded comes from the import itself.
    target.SetObserver(&observer);
    ASSERT_TRUE(ImportSignalTreeCsv(target, path, ';'));

    EXPECT_EQ(target.GetServerLabel(), "Plant");
    const auto groups = target.ListGroups();
    // The sizes are asserted, not just expected, because the lines after them index into the
    // vectors.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].group->GetName(), "LP2_In");
    EXPECT_TRUE(groups[0].group->input);
    ASSERT_EQ(groups[0].tags.size(), 2u);
    EXPECT_EQ(groups[0].tags[0].tag->units, "degC");
    EXPECT_EQ(groups[1].group->GetName(), "LP2_Out");
    EXPECT_FALSE(groups[1].group->input);
    ASSERT_EQ(groups[1].tags.size(), 1u);
    EXPECT_EQ(groups[1].tags[0].tag->GetConfiguration(), "CV_Out");
    ASSERT_FALSE(observer.events.empty());
    EXPECT_EQ(observer.events.front(), "cleared");

    // A file that cannot be read leaves the tree as it was.
    EXPECT_FALSE(ImportSignalTreeCsv(target, (dir / "missing.csv").string(), ';'));
    EXPECT_EQ(target.ListGroups().size(), 2u);
}
