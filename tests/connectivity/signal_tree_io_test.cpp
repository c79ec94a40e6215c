// Connecting a whole signal tree: one worker per group, the keep-awake state,
// and the workers' reports handled for groups that may have gone meanwhile.
#include "connectivity/SignalTreeIo.h"

#include "ClientHome.h"
#include "GroupTestSupport.h"
#include "ManualClock.h"
#include "RecordedMessages.h"
#include "SignalTreeFixture.h"
#include "SteppedCycles.h"
#include "TestCertificates.h"
#include "UaTestServer.h"
#include "connectivity/SignalTree.h"
#include "connectivity/TagCellText.h"
#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/PowerRequest.h"
#include "platform/SleepInhibitor.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Keeps the labels of changed nodes in the order reported, so a test can check which rows were
// refreshed, how often and in what sequence.
class CountingObserver : public SignalTreeObserver
{
public:
    void NodeAdded(TreeNode*, TreeNode*) override {}
    void NodeDeleted(TreeNode*, TreeNode*) override {}
    void NodeChanged(TreeNode* node) override { changed.push_back(node->GetLabel()); }
    void Cleared() override {}

    std::vector<wxString> changed;
};

// One input and one output group on loop 1, each with one tag, driven by a manual clock so that
// worker cycles happen only when a test advances it.
class SignalTreeIoTest : public testing::Test
{
protected:
    SignalTreeIoTest()
    {
        tree_.SetObserver(&observer_);
        inputs_ = AddGroup(tree_, "LP1_In", true);
        pv_ = tree_.AddLeaf(inputs_, std::make_unique<TagData>("PV_In", "Loop1.PV", "", 5, 1))->AsTag();
        outputs_ = AddGroup(tree_, "LP1_Out", false);
        cv_ = tree_.AddLeaf(outputs_, std::make_unique<TagData>("QVL_CV_Max", "Loop1.QVLCVMAX", "", 5, 3))->AsTag();
    }

    // First member, so it is there before anything connects and is destroyed after the workers
    // that use it.
    InstalledSimulator simulator_;
    SignalTree tree_;
    CountingObserver observer_;
    // These four pointers are borrowed from the tree, which owns the nodes and tags. Deleting a
    // node there leaves its pointer dangling.
    TreeNode* inputs_ = nullptr;
    TreeNode* outputs_ = nullptr;
    TagData* pv_ = nullptr;
    TagData* cv_ = nullptr;
    ManualClock clock_;
    SteppedCycles cycles_{clock_};
    RecordingSink sink_;
    Filter filter_{clock_};
    PowerRequest power_{0, nullptr};
    // Must stay last. It uses the tree, sink, filter, power request and clock above, and members
    // are destroyed in reverse order, so its workers end while all of those still exist.
    SignalTreeIo io_{tree_, sink_, &filter_, &power_, WorkerTiming{clock_, cycles_}};
};

} // namespace

// Connecting without a server changes nothing and logs nothing. A second call returns false and
// leaves the first connection running.
TEST_F(SignalTreeIoTest, ConnectNeedsAServerAndHappensOnce)
{
    RecordedActionLog log;
    EXPECT_FALSE(io_.Connect()) << "no server configured";
    EXPECT_FALSE(io_.IsConnected());
    EXPECT_EQ(inputs_->AsGroup()->worker, nullptr);
    EXPECT_FALSE(io_.Disconnect());
    EXPECT_TRUE(log.Rows().empty());
    EXPECT_EQ(power_.GetState(), 0);

    tree_.SetServer(ServerData(SERVER_SIM, "Simulator", ""));
    EXPECT_TRUE(io_.Connect());
    EXPECT_FALSE(io_.Connect());
    EXPECT_TRUE(io_.IsConnected());
    EXPECT_NE(inputs_->AsGroup()->worker, nullptr);
    EXPECT_NE(outputs_->AsGroup()->worker, nullptr);
    // The power state depends on the kind of server: 2 with the simulator, 1 with the UA server
    // below, and 0 again when disconnected.
    EXPECT_EQ(power_.GetState(), 2);
    EXPECT_EQ(log.Rows().size(), 2u);

    EXPECT_TRUE(io_.Disconnect());
    EXPECT_EQ(inputs_->AsGroup()->worker, nullptr);
    EXPECT_EQ(outputs_->AsGroup()->worker, nullptr);
    EXPECT_EQ(power_.GetState(), 0);
    EXPECT_EQ(log.Rows().size(), 4u);

    tree_.SetServer(ServerData(SERVER_UA, "Plant", "opc.tcp://127.0.0.1:1"));
    // Nothing is set up at this address, yet the result is true: it says that the workers were
    // started, not that their server answered.
    EXPECT_TRUE(io_.Connect());
    EXPECT_EQ(power_.GetState(), 1);
}

TEST_F(SignalTreeIoTest, ReportsRefreshTheRowsAndFeedTheValueStoreWhileTheGroupExists)
{
    tree_.SetServer(ServerData(SERVER_SIM, "Simulator", ""));
    {
        // The loop's signals are shared with the simulator, so its lock is held for the change and
        // released before the workers start.
        std::lock_guard lock(simulator_.Loop(1).signalLock);
        simulator_.Loop(1).pv = 12.5;
    }
    ASSERT_TRUE(io_.Connect());
    // Both workers have to be waiting before the clock moves; one that was still starting could
    // miss the step, and the counts below would vary from run to run.
    cycles_.WaitUntilParked(2);
    // Only hands the value over; the output worker writes it in its next cycle, which the clock
    // step then sets off.
    EXPECT_TRUE(tree_.SetTagValue(60.0, 1, "QVL_CV_Max"));
    cycles_.Advance(1000ms);
    ASSERT_EQ(sink_.Reads(), 1u);
    ASSERT_EQ(sink_.Writes(), 1u);

    // Drops what connecting and setting the value may have reported, so just the two calls below
    // count.
    observer_.changed.clear();
    // The sink merely counts reports, so the test passes them on itself, as the receiver of the
    // sink's messages would.
    EXPECT_TRUE(io_.OnGroupRead(inputs_->AsGroup()));
    EXPECT_TRUE(io_.OnGroupWritten(outputs_->AsGroup()));
    const std::vector<wxString> rows{"PV_In", "QVL_CV_Max"};
    EXPECT_EQ(observer_.changed, rows);
    // The reading is stored under loop number and role, and becomes visible to the loops only once
    // the report has been handled.
    EXPECT_EQ(filter_.GetValue(1, "PV_In", false).As<double>(), 12.5);
    EXPECT_EQ(filter_.GetQuality(1, "PV_In"), 100);
    Variant written;
    ASSERT_TRUE(simulator_->ReadItem("Loop1.QVLCVMAX", written));
    EXPECT_EQ(written, Variant::R8(60.0));

    // A change of a group's connection state refreshes the group's own row,
    // which shows the state while the worker runs.
    observer_.changed.clear();
    EXPECT_TRUE(io_.OnGroupLinkChanged(outputs_->AsGroup()));
    EXPECT_EQ(observer_.changed, std::vector<wxString>{"LP1_Out"});
    EXPECT_EQ(GroupLinkText(*outputs_->AsGroup()), "Connected");

    // A report queued for a group deleted since is ignored.
    GroupData* gone = outputs_->AsGroup();
    // The worker goes before its group is deleted, because it works on the group's data.
    io_.DisconnectGroup(outputs_);
    EXPECT_EQ(GroupLinkText(*gone), "");
    EXPECT_EQ(filter_.GetQuality(1, "PV_In"), 100) << "stopping one group leaves the loop's readings alone";
    tree_.Delete(outputs_);
    // The pointer is dangling by now. The handler may compare it with the groups still in the tree
    // but must not read through it.
    EXPECT_FALSE(io_.OnGroupWritten(gone));
    EXPECT_FALSE(io_.OnGroupLinkChanged(gone));

    // A tag that goes takes its reading along; the group's next report
    // registers the others again.
    io_.ForgetReadings(inputs_);
    EXPECT_EQ(filter_.FindTag(1, "PV_In"), nullptr);
    EXPECT_TRUE(io_.OnGroupRead(inputs_->AsGroup()));
    EXPECT_EQ(filter_.GetQuality(1, "PV_In"), 100);
    // Without workers nothing is read: the loop finds its signals missing.
    EXPECT_TRUE(io_.Disconnect());
    EXPECT_EQ(filter_.FindTag(1, "PV_In"), nullptr);
}

// A group name with an encoded lone surrogate, which the toolkit's UTF-8
// conversion takes in: its tags are registered under the loop number the tree
// keeps for the group, the one the loops' output writes look groups up by,
// not under a number some other reading of the name gives.
TEST_F(SignalTreeIoTest, ReadingsGoToTheLoopNumberTheTreeKeeps)
{
    // The four characters "LP0_" plus the one surrogate make the length of 5 checked below.
    TreeNode* odd = AddGroup(tree_, wxString::FromUTF8("LP0_\xED\xA0\x80"), true);
    ASSERT_EQ(odd->AsGroup()->GetName().length(), 5u) << "the surrogate is taken in";
    EXPECT_EQ(odd->GetLoop(), 0);
    tree_.AddLeaf(odd, std::make_unique<TagData>("PV_In", "Loop1.PV", "", 5, 1));
    // No connection is needed: handling a report registers the group's tags by itself. They must
    // turn up under loop 0, and loop 1 must stay empty.
    EXPECT_TRUE(io_.OnGroupRead(odd->AsGroup()));
    EXPECT_NE(filter_.FindTag(0, "PV_In"), nullptr);
    EXPECT_EQ(filter_.FindTag(1, "PV_In"), nullptr);
}

// FreeLoops counts a badly named group as loop 1, but connecting must not, or its signals would
// mix with those of the real loop 1. The other groups connect as usual and the result stays true.
TEST_F(SignalTreeIoTest, AGroupThatNamesNoLoopIsNotConnected)
{
    RecordedActionLog log;
    TreeNode* stray = AddGroup(tree_, "Inputs", true);
    tree_.SetServer(ServerData(SERVER_SIM, "Simulator", ""));
    EXPECT_TRUE(io_.Connect());
    EXPECT_EQ(stray->AsGroup()->worker, nullptr);
    EXPECT_NE(inputs_->AsGroup()->worker, nullptr);
    // Two rows from the valid groups and then the warning, so the index 2 used below is valid.
    ASSERT_EQ(log.Rows().size(), 3u);
    EXPECT_EQ(log.Rows()[2].category, "Warning");
    EXPECT_EQ(log.Rows()[2].text, "Group Inputs names no loop and is not connected");
    io_.Disconnect();
}

TEST_F(SignalTreeIoTest, InSimulationModeARealServerIsSaidNotToBeTheSimulatorsPlant)
{
    // The warning depends on this mode, so the test ends here if the mode is off.
    ASSERT_TRUE(AppContext::Get()->IsSimulationMode()) << "the tests run as a fresh installation does";
    ClientHome home;
    UaTestServer plant;
    ServerData record(SERVER_UA, "Plant server", plant.Url());
    record.servercertificate = wxString::FromUTF8(ToBase64(plant.Certificate().der));
    tree_.SetServer(record);
    RecordedActionLog log;
    ASSERT_TRUE(io_.Connect());
    // Rows of other categories are left out, so the comparison also proves that the notice is
    // given once, not once per group.
    std::vector<wxString> warnings;
    for (const ActionLogRow& row : log.Rows())
        if (row.category == "Warning")
            warnings.push_back(row.text);
    EXPECT_EQ(warnings, std::vector<wxString>{
                            "Simulation mode: Plant server is a real server, and the simulator is not its plant. To "
                            "run against the plant, untick simulation mode in Preferences (General) and restart."});
    // The fixture outlives the local server, home folder and log, so the workers have to stop
    // before those are destroyed.
    io_.Disconnect();

    // The notice depends only on the mode and the record, so these three cases need no server. It
    // takes both simulation mode and a real server for a text to appear.
    EXPECT_TRUE(SimulationModeNotice(false, record).empty()) << "outside simulation mode there is nothing to say";
    EXPECT_TRUE(SimulationModeNotice(true, ServerData(SERVER_SIM, "Simulator", "")).empty());
    EXPECT_FALSE(SimulationModeNotice(true, ServerData(SERVER_DA, "Plant.DA.1", "")).empty());
}
