#include "SignalTreeFixture.h"

#include "connectivity/SignalTree.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// Loop threads write their outputs while the GUI thread edits the tree: run
// under ThreadSanitizer this shows that every walk and every change is
// guarded. Each loop thread makes a fixed number of writes (its 50 ms ticks);
// nothing here depends on timing.
TEST(SignalTreeThreads, LoopWritesWhileTheTreeIsEdited)
{
    constexpr int kLoops = 20;
    constexpr int kTicks = 300;
    constexpr int kEdits = 300;

    SignalTree tree;
    std::vector<TagData*> outputs;
    for (int loop = 1; loop <= kLoops; ++loop)
    {
        TreeNode* in = AddGroup(tree, wxString::Format("LP%d_In", loop), true);
        AddTag(tree, in, "PV_In");
        TreeNode* out = AddGroup(tree, wxString::Format("LP%d_Out", loop), false);
        outputs.push_back(AddTag(tree, out, "CV_Out"));
        AddTag(tree, out, "WD_Out");
    }

    // A write may find an extra group before its tag was added (false);
    // every write must find some group's tag or none, never a freed one.
    std::vector<std::thread> loops;
    for (int loop = 1; loop <= kLoops; ++loop)
    {
        loops.emplace_back([&tree, loop] {
            for (int tick = 0; tick < kTicks; ++tick)
            {
                tree.SetTagValue(double(loop * 1000 + tick), loop, "CV_Out");
                tree.SetTagValue(tick % 2, loop, "WD_Out");
                tree.GetTagValue(wxString::Format("LP%d_In", loop), "PV_In");
            }
        });
    }

    // The GUI thread: groups added in front of the loops' own (so the loop
    // threads find them first), renamed, filled and deleted again.
    std::thread editor([&tree] {
        for (int edit = 0; edit < kEdits; ++edit)
        {
            const int loop = 1 + edit % kLoops;
            TreeNode* extra = tree.PrependContainer(
                tree.GetRoot(), std::make_unique<GroupData>(wxString::Format("LP%d_Extra", loop), "", false));
            AddTag(tree, extra, "CV_Out");
            tree.SetLabel(extra, wxString::Format("LP%d_Renamed", loop));
            tree.ListGroups();
            tree.Delete(extra);
        }
    });

    for (auto& thread : loops)
        thread.join();
    editor.join();

    EXPECT_EQ(tree.ListGroups().size(), 2u * kLoops);
    for (int loop = 1; loop <= kLoops; ++loop)
    {
        EXPECT_TRUE(tree.SetTagValue(-1.0, loop, "WD_Out")) << loop;
        std::lock_guard lock(outputs[loop - 1]->mutex);
        // The last write of each loop may have gone to an extra group, so
        // only its own group's value is checked for being one of its own.
        const double value = outputs[loop - 1]->value.As<double>();
        EXPECT_TRUE(value == 0.0 || (value >= loop * 1000 && value < loop * 1000 + kTicks)) << loop;
    }
}
