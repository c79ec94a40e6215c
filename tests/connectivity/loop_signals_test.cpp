#include "SignalTreeFixture.h"

#include "connectivity/SignalTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Loop 3: an input group and two output groups (only the first one counts);
// loop 5: an input group only; "Outputs" follows no pattern and is loop 1.
class LoopSignals : public testing::Test
{
protected:
    LoopSignals()
    {
        in3 = AddGroup(tree, "LP3_In", true);
        AddTag(tree, in3, "CV_Out");
        out3 = AddGroup(tree, "LP3_Out", false);
        cv3 = AddTag(tree, out3, "CV_Out");
        wd3 = AddTag(tree, out3, "WD_Out");
        out3b = AddGroup(tree, "LP3_Out2", false);
        cv3b = AddTag(tree, out3b, "CV_Out");
        in5 = AddGroup(tree, "LP5_In", true);
        AddTag(tree, in5, "CV_Out");
        out1 = AddGroup(tree, "Outputs", false);
        cv1 = AddTag(tree, out1, "CV_Out");
    }

    SignalTree tree;
    TreeNode* in3;
    TreeNode* out3;
    TreeNode* out3b;
    TreeNode* in5;
    TreeNode* out1;
    TagData* cv3;
    TagData* wd3;
    TagData* cv3b;
    TagData* cv1;
};

wxString Text(const wxAny& value)
{
    return value.As<wxString>();
}

} // namespace

TEST_F(LoopSignals, FindLoopGroupTakesTheFirstOfDirectionAndLoop)
{
    const struct
    {
        int loop;
        bool input;
        const char* expected; // empty: none
    } cases[] = {
        {3, true, "LP3_In"}, {3, false, "LP3_Out"}, {5, true, "LP5_In"}, {5, false, ""},
        {1, false, "Outputs"}, {1, true, ""},       {4, false, ""},
    };
    std::lock_guard lock(tree.GetTreeMutex());
    for (const auto& c : cases)
    {
        const TreeNode* found = tree.FindLoopGroup(c.loop, c.input);
        EXPECT_EQ(found ? found->GetLabel() : wxString(), c.expected) << c.loop << " " << c.input;
    }
}

TEST_F(LoopSignals, SetTagValueWritesTheFirstOutputGroupsTag)
{
    cv3->value = 0.0;
    EXPECT_TRUE(tree.SetTagValue(42.5, 3, "CV_Out"));
    EXPECT_EQ(cv3->value.As<double>(), 42.5);
    EXPECT_TRUE(cv3->changed);
    EXPECT_FALSE(cv3b->changed); // the second output group of the loop is never used

    // Written by the worker; the same value again causes no second write.
    cv3->changed = false;
    EXPECT_TRUE(tree.SetTagValue(42.5, 3, "CV_Out"));
    EXPECT_FALSE(cv3->changed);

    // The later of two values between two cycles is the one written.
    EXPECT_TRUE(tree.SetTagValue(43.0, 3, "CV_Out"));
    EXPECT_TRUE(tree.SetTagValue(44.0, 3, "CV_Out"));
    EXPECT_EQ(cv3->value.As<double>(), 44.0);
}

TEST_F(LoopSignals, SetTagValueKeepsTheCallersTypeAndComparesByText)
{
    cv3->value = 50.0;
    EXPECT_TRUE(tree.SetTagValue(50, 3, "CV_Out"));
    EXPECT_TRUE(cv3->value.CheckType<int>());
    EXPECT_TRUE(cv3->changed);

    EXPECT_TRUE(tree.SetTagValue(true, 3, "WD_Out"));
    EXPECT_TRUE(wd3->value.CheckType<bool>());
    EXPECT_TRUE(wd3->changed);

    // A value without a text form changes nothing, yet the tag was found.
    wd3->changed = false;
    EXPECT_TRUE(tree.SetTagValue(wxAny(), 3, "WD_Out"));
    EXPECT_TRUE(wd3->value.CheckType<bool>());
    EXPECT_FALSE(wd3->changed);
}

TEST_F(LoopSignals, SetTagValueFollowsARenamedGroup)
{
    // Loop 3's first output group moves to loop 7: loop 3 falls back on its
    // second output group, and a name without the pattern makes it loop 1.
    tree.SetLabel(out3, "LP7_Moved");
    EXPECT_TRUE(tree.SetTagValue(1.0, 7, "CV_Out"));
    EXPECT_TRUE(cv3->changed);
    EXPECT_TRUE(tree.SetTagValue(2.0, 3, "CV_Out"));
    EXPECT_TRUE(cv3b->changed);

    tree.SetLabel(out3, "Moved");
    EXPECT_FALSE(tree.SetTagValue(3.0, 7, "CV_Out"));
    EXPECT_TRUE(tree.SetTagValue(4.0, 1, "WD_Out")); // "Moved" is loop 1 now
    EXPECT_EQ(wd3->value.As<double>(), 4.0);

    // Loop 1's own group moves to loop 9: loop 1's output is the one in "Moved".
    tree.SetLabel(out1, "LP9_Out");
    EXPECT_TRUE(tree.SetTagValue(5.0, 9, "CV_Out"));
    EXPECT_EQ(cv1->value.As<double>(), 5.0);
    EXPECT_TRUE(tree.SetTagValue(6.0, 1, "CV_Out"));
    EXPECT_EQ(cv3->value.As<double>(), 6.0);
    EXPECT_EQ(cv1->value.As<double>(), 5.0);
}

TEST_F(LoopSignals, SetTagValueFailsWithoutGroupOrTag)
{
    const struct
    {
        int loop;
        const char* role;
        bool found;
    } cases[] = {
        {5, "CV_Out", false},  // only an input group
        {3, "cv_out", false},  // names compare case-sensitively
        {3, "SP_Req", false},  // no such tag
        {9, "CV_Out", false},  // no such loop
        {1, "CV_Out", true},   // a name without the pattern counts as loop 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(tree.SetTagValue(1.0, c.loop, c.role), c.found) << c.loop << " " << c.role;
    EXPECT_TRUE(cv1->changed);
    EXPECT_FALSE(cv3->changed);
}

TEST_F(LoopSignals, GetTagValueFindsTheFirstGroupOfThatName)
{
    {
        std::lock_guard lock(cv3->mutex);
        cv3->value = wxString("7.5");
        cv3->timestamp = wxDateTime(17, wxDateTime::Dec, 2026, 14, 3, 27, 45);
    }
    wxDateTime stamp;
    EXPECT_EQ(Text(tree.GetTagValue("LP3_Out", "CV_Out", &stamp)), "7.5");
    EXPECT_EQ(stamp, cv3->timestamp);
    EXPECT_TRUE(tree.GetTagValue("LP3_Out", "PV_In").IsNull());
    EXPECT_TRUE(tree.GetTagValue("LP3_out", "CV_Out").IsNull());
    EXPECT_TRUE(tree.GetTagValue("LP7_Out", "CV_Out").IsNull());
}

namespace
{

class RecordingLoops : public LoopRanges
{
public:
    explicit RecordingLoops(std::vector<int> loops) : loops_(std::move(loops)) {}
    bool HasLoop(int loop) override { return std::find(loops_.begin(), loops_.end(), loop) != loops_.end(); }
    void SetSignalRange(int loop, const wxString& role, double minimum, double maximum, double idminimum,
                        double idmaximum) override
    {
        calls.push_back(wxString::Format("%d %s %g %g %g %g", loop, role, minimum, maximum, idminimum, idmaximum)
                            .utf8_string());
    }
    std::vector<std::string> calls;

private:
    std::vector<int> loops_;
};

} // namespace

TEST(LoopBinding, HandsEveryTagOfABoundLoopsGroupsInTreeOrder)
{
    SignalTree tree;
    TreeNode* in7 = AddGroup(tree, "LP7_In", true);
    AddTag(tree, in7, "PV_In");
    TreeNode* in2 = AddGroup(tree, "LP2_In", true);
    TagData* pv = AddTag(tree, in2, "PV_In");
    pv->minimum = -5;
    pv->maximum = 250;
    pv->idminimum = 10;
    pv->idmaximum = 90;
    AddTag(tree, in2, "WD_In");
    TreeNode* out2 = AddGroup(tree, "LP2_Out", false);
    AddTag(tree, out2, "CV_Out");
    AddGroup(tree, "LP4_Empty", true);

    RecordingLoops loops({2, 4});
    tree.BindLoops(loops);
    const std::vector<std::string> expected{"2 PV_In -5 250 10 90", "2 WD_In 0 100 0 100", "2 CV_Out 0 100 0 100"};
    EXPECT_EQ(loops.calls, expected);
}

// An operator's request goes out even when its text is the one sent before;
// a tag that holds no value (nothing sent on its group's present
// connection) takes a loop's output whatever its text.
TEST_F(LoopSignals, SendTagValueAndATagWithoutValueTakeTheSameTextAgain)
{
    cv3->value = 50.0;
    EXPECT_TRUE(tree.SendTagValue(50.0, 3, "CV_Out"));
    EXPECT_TRUE(cv3->changed);
    cv3->changed = false;
    EXPECT_TRUE(tree.SetTagValue(50.0, 3, "CV_Out"));
    EXPECT_FALSE(cv3->changed) << "a loop's unchanged output is not written twice";

    cv3->value = wxAny();
    EXPECT_TRUE(tree.SetTagValue(wxAny(), 3, "CV_Out"));
    EXPECT_FALSE(cv3->changed) << "nothing to write";
    EXPECT_TRUE(tree.SetTagValue(50.0, 3, "CV_Out"));
    EXPECT_TRUE(cv3->changed);
    EXPECT_EQ(cv3->value.As<double>(), 50.0);
}
