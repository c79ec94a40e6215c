// A whole control cycle over the wire: a "QVL" loop on its control thread
// reads its plant through the input group's worker and the value store, and
// writes its output through the signal tree and the output group's worker to
// the plant on an OPC UA server: the in-process open62541 server, and the
// node-opcua peer for the main path. The loop, the workers, the store and the
// plant share one simulated time, moved on 100 ms at a time.
#include "WiredLoop.h"
#include "WiredPlant.h"

namespace
{
template <class Wired>
class LoopOverTheWire : public WiredLoop<Wired>
{
protected:
    LoopOverTheWire() { this->StartLoop(false); }
};

struct PlantName
{
    template <class Wired>
    static std::string GetName(int)
    {
        return std::is_same_v<Wired, WiredNodePlant> ? "NodeOpcua" : "Open62541";
    }
};

using Plants = testing::Types<WiredPlant, WiredNodePlant>;
TYPED_TEST_SUITE(LoopOverTheWire, Plants, PlantName);

class LoopOverTheWireFaults : public LoopOverTheWire<WiredPlant>
{
protected:
    // Once its heartbeat moves again the loop controls the plant to the
    // setpoint it was given while it stood still (6 above where it stopped).
    void ExpectResumedTo(double setpoint)
    {
        Run(7.0);
        EXPECT_TRUE(loop_->m_communicationOk);
        const Response step = Watch(setpoint, true, 0.5, 60.0);
        EXPECT_GT(step.settledS, 0.0);
        EXPECT_LE(step.settledS, 45.0);
        EXPECT_LT(step.overshoot, 0.6);
    }
};
} // namespace

TYPED_TEST(LoopOverTheWire, ControlsASetpointStepAndRejectsADisturbance)
{
    // Manual mode: the loop watches, the plant stays where it is.
    const double start = this->plant_.Pv();
    this->Run(10.0);
    EXPECT_NEAR(this->plant_.Pv(), start, 1e-9);
    EXPECT_TRUE(this->loop_->m_communicationOk) << "the plant's heartbeat moves";

    // The operator switches the loop to QVL through the output group.
    ASSERT_TRUE(this->tree_.SetTagValue(wxAny(true), this->loopNumber, "QVL_Req"));
    this->Run(5.0);
    ASSERT_EQ(this->plant_.CurrentMode(), PlantMode::Qvl);

    // A setpoint step of 8 (PV units, 0..100): within 40 s to 0.5 of it,
    // overshooting by less than a tenth of the step.
    ASSERT_TRUE(this->tree_.SetTagValue(wxAny(start + 8.0), this->loopNumber, "SP_Req"));
    const auto step = this->Watch(start + 8.0, true, 0.5, 60.0);
    EXPECT_GT(step.settledS, 0.0);
    EXPECT_LE(step.settledS, 40.0);
    EXPECT_LT(step.overshoot, 0.8);

    // An unmeasured step on Ext1 pushes PV up by 5 at steady state; the loop
    // brings it back to the setpoint.
    this->plant_.SetExt1(10.0);
    const auto rejected = this->Watch(start + 8.0, false, 0.5, 60.0);
    EXPECT_GT(rejected.settledS, 0.0);
    EXPECT_LE(rejected.settledS, 50.0);
    EXPECT_NEAR(this->plant_.AppliedCv(), 43.75, 0.5) << "the output that offsets the disturbance";
    EXPECT_TRUE(this->sink_.Messages().empty());
}

TEST_F(LoopOverTheWireFaults, CommunicationLostWhenTheServerGoesAndResumedWhenItComesBack)
{
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    Run(10.0);
    ASSERT_TRUE(loop_->m_communicationOk);
    ASSERT_EQ(plant_.CurrentMode(), UaPlant::Mode::Qvl);
    const double start = plant_.Pv();

    // The server goes; the heartbeat the loop sees stands still. After 20
    // watchdog checks of 3 s without a change the loop declares the
    // communication lost and writes no output any more, whatever its
    // setpoint does.
    plant_.StopServer();
    RunWithoutScans(57.0);
    EXPECT_TRUE(loop_->m_communicationOk) << "not before its 20 checks";
    RunWithoutScans(6.0);
    EXPECT_FALSE(loop_->m_communicationOk);
    const double frozen = TreeOutput();
    ASSERT_TRUE(tree_.SetTagValue(wxAny(start + 6.0), loopNumber, "SP_Req"));
    {
        TagData* sp = store_.FindTag(loopNumber, "SP_In");
        ASSERT_NE(sp, nullptr);
        std::lock_guard lock(sp->mutex);
        sp->value = start + 6.0; // even a new setpoint in the store moves nothing
    }
    store_.Register(loopNumber, store_.FindTag(loopNumber, "SP_In"));
    RunWithoutScans(10.0);
    EXPECT_EQ(TreeOutput(), frozen);

    // The server comes back and the workers are started again: the heartbeat
    // moves, the loop resumes and controls the plant to the new setpoint.
    plant_.StartServer();
    StopWorkers();
    StartWorkers();
    ExpectResumedTo(start + 6.0);
}

// A heartbeat that reads bad keeps its last value in the store: to the loop
// it stands still, exactly as if the server had gone, though every other
// signal still reads good.
TEST_F(LoopOverTheWireFaults, CommunicationLostWhileTheHeartbeatReadsBad)
{
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    Run(10.0);
    ASSERT_TRUE(loop_->m_communicationOk);
    const double start = plant_.Pv();

    plant_.SetStatus("WD_In", UA_STATUSCODE_BADCOMMUNICATIONERROR);
    Run(57.0);
    EXPECT_EQ(store_.GetQuality(loopNumber, "WD_In"), 0);
    EXPECT_EQ(store_.GetQuality(loopNumber, "PV_In"), 100) << "only that signal";
    EXPECT_TRUE(loop_->m_communicationOk) << "not before its 20 checks";
    Run(6.0);
    EXPECT_FALSE(loop_->m_communicationOk);

    // A new setpoint reaches the loop through a good reading, yet it writes
    // nothing.
    const double frozen = TreeOutput();
    ASSERT_TRUE(tree_.SetTagValue(wxAny(start + 6.0), loopNumber, "SP_Req"));
    Run(10.0);
    EXPECT_NEAR(Stored("SP_In"), start + 6.0, 1e-9);
    EXPECT_EQ(TreeOutput(), frozen);

    // Good again: the heartbeat moves, the loop resumes and follows the setpoint.
    plant_.SetStatus("WD_In", UA_STATUSCODE_GOOD);
    ExpectResumedTo(start + 6.0);
}
