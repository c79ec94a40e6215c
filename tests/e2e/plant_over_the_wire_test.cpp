// The wire half of a control cycle: a loop's input and output groups in the
// signal tree, their workers against the plant behind the in-process OPC UA
// server, and the value store the input readings are handed to. An output a
// loop stores in the tree reaches the plant; the plant's answer comes back
// into the store. Then the faults: the server goes and comes back, and a
// signal starts reading bad quality.
#include "ClientHome.h"
#include "GroupTestSupport.h"
#include "SteppedCycles.h"
#include "UaPlant.h"

#include "connectivity/GroupWorkers.h"
#include "connectivity/SignalTree.h"
#include "core/Filter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <span>

namespace
{
using Ms = std::chrono::milliseconds;
constexpr int loopNumber = 1;
constexpr int scanRateMs = 100;

struct Role
{
    const char* name;
    int type;
};
constexpr Role inputRoles[] = {{"PV_In", UA_TYPES_DOUBLE},   {"SP_In", UA_TYPES_DOUBLE},
                               {"CV_In", UA_TYPES_DOUBLE},   {"Ext1_In", UA_TYPES_DOUBLE},
                               {"MAN_Ctrl", UA_TYPES_BOOLEAN}, {"QVL_Ctrl", UA_TYPES_BOOLEAN},
                               {"WD_In", UA_TYPES_INT32}};
constexpr Role outputRoles[] = {{"CV_Out", UA_TYPES_DOUBLE}, {"WD_Out", UA_TYPES_INT32}, {"QVL_Req", UA_TYPES_BOOLEAN}};

class PlantOverTheWire : public testing::Test
{
protected:
    PlantOverTheWire() : workers_(sink_, &store_, WorkerTiming{clock_, cycles_})
    {
        tree_.SetServer(plant_.Record());
        in_ = AddGroup("LP1_In", true, inputRoles);
        out_ = AddGroup("LP1_Out", false, outputRoles);
        StartWorkers();
    }
    ~PlantOverTheWire() override { StopWorkers(); }

    SignalGroupRef AddGroup(const char* name, bool input, std::span<const Role> roles)
    {
        TreeNode* group = tree_.AddContainer(tree_.GetRoot(), std::make_unique<GroupData>(name, "", input, scanRateMs));
        for (const Role& role : roles)
        {
            const wxString address =
                wxString::Format("ns=%u;s=%s", unsigned(plant_.Namespace()), plant_.NodeName(role.name));
            tree_.AddLeaf(group, std::make_unique<TagData>(role.name, address, "", role.type,
                                                           input ? TagData::AccessReadable : TagData::AccessWritable));
        }
        for (const SignalGroupRef& ref : tree_.ListGroups())
            if (ref.node == group)
                return ref;
        ADD_FAILURE() << "group not listed";
        return {};
    }
    static std::vector<TagData*> Tags(const SignalGroupRef& group)
    {
        std::vector<TagData*> tags;
        for (const SignalTagRef& tag : group.tags)
            tags.push_back(tag.tag);
        return tags;
    }
    void StartWorkers()
    {
        workers_.Start(tree_.GetServer(), *in_.group, Tags(in_));
        workers_.Start(tree_.GetServer(), *out_.group, Tags(out_));
        cycles_.WaitUntilParked(2);
    }
    void StopWorkers()
    {
        workers_.Stop(*in_.group);
        workers_.Stop(*out_.group);
    }

    // One scan of both groups after a plant step, and the hand-over of the
    // readings to the value store that the signal tree's panel does on the
    // GUI thread.
    void Scan()
    {
        plant_.Step();
        cycles_.Advance(Ms(scanRateMs));
        workers_.RegisterReading(*in_.group, Tags(in_));
    }
    double Stored(const char* role)
    {
        const wxAny value = store_.GetValue(loopNumber, role, false);
        double number = NAN;
        return value.IsNull() || !value.GetAs(&number) ? NAN : number;
    }

    ClientHome home_;
    UaPlant plant_;
    ManualClock clock_;
    SteppedCycles cycles_{clock_};
    ManualClock storeClock_;
    Filter store_{storeClock_};
    RecordingSink sink_;
    SignalTree tree_;
    GroupWorkers workers_;
    SignalGroupRef in_;
    SignalGroupRef out_;
};
} // namespace

TEST_F(PlantOverTheWire, OutputStoredInTheTreeReachesThePlantAndItsAnswerTheStore)
{
    Scan();
    EXPECT_DOUBLE_EQ(Stored("PV_In"), plant_.Pv());
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 100);

    // What a loop does: request QVL, then write its output, through the tree.
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    ASSERT_TRUE(tree_.SetTagValue(wxAny(65.0), loopNumber, "CV_Out"));
    Scan(); // written this scan, taken by the plant at its next step
    for (int i = 0; i < 30; ++i)
        Scan();
    EXPECT_EQ(plant_.CurrentMode(), UaPlant::Mode::Qvl);
    EXPECT_DOUBLE_EQ(plant_.AppliedCv(), 65.0);
    EXPECT_DOUBLE_EQ(Stored("CV_In"), 65.0);
    EXPECT_DOUBLE_EQ(Stored("PV_In"), plant_.Pv());
    EXPECT_GT(Stored("PV_In"), plant_.Process().SteadyPv(40.0, 0.0)) << "the plant answered the new output";
    EXPECT_DOUBLE_EQ(Stored("WD_In"), plant_.Watchdog()) << "the heartbeat moves with every scan";
    EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(PlantOverTheWire, ServerGoesReadingsTurnBadAndNewWorkersPickUpWhereThePlantIs)
{
    Scan();
    const double watchdogBefore = Stored("WD_In");

    plant_.StopServer();
    ASSERT_TRUE(tree_.SetTagValue(wxAny(70.0), loopNumber, "CV_Out")); // a loop still writing
    // One scan: with the server gone each read of a tag takes the client
    // about a second, so a group's cycle takes seconds.
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 0) << "a stale value must not stay good";
    EXPECT_DOUBLE_EQ(Stored("WD_In"), watchdogBefore) << "the heartbeat the loop sees stands still";
    EXPECT_FALSE(sink_.Messages().empty()) << "the failed write is reported";

    // A connection is never mended in place: its owner starts the workers
    // again once the server is back.
    plant_.StartServer();
    StopWorkers();
    StartWorkers();
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 100);
    EXPECT_DOUBLE_EQ(Stored("PV_In"), plant_.Pv());
    EXPECT_GT(Stored("WD_In"), watchdogBefore);
}

TEST_F(PlantOverTheWire, SignalReadingBadQualityReachesTheStoreAsBad)
{
    Scan();
    plant_.SetStatus("PV_In", UA_STATUSCODE_BADSENSORFAILURE);
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 0);
    EXPECT_EQ(store_.GetQuality(loopNumber, "SP_In"), 100) << "only that signal";

    plant_.SetStatus("PV_In", UA_STATUSCODE_GOOD);
    Scan();
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 100);
    EXPECT_DOUBLE_EQ(Stored("PV_In"), plant_.Pv());
}
