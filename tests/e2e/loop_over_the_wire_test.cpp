// A whole control cycle over the wire: a "QVL" loop on its control thread
// reads its plant through the input group's worker and the value store, and
// writes its output through the signal tree and the output group's worker to
// the plant behind the in-process OPC UA server. The loop, the workers, the
// store and the plant share one simulated time, moved on 100 ms at a time.
#include "LoopProbe.h"
#include "ScriptedPrompter.h"
#include "SteppedTicks.h"
#include "WiredPlant.h"

#include "controller/LoopHost.h"
#include "core/FolderRegistry.h"

#include <algorithm>
#include <memory>

namespace
{
// The application side of the loop: the real value store and the real
// signal tree, whose SetTagValue is the loop's output write.
class TreeLoopHost final : public LoopHost
{
public:
    TreeLoopHost(Filter& store, SignalTree& tree) : store_(store), tree_(tree) {}
    Filter* GetFilter() override { return &store_; }
    bool SetTagValue(const wxAny& value, int loop, const wxString& role) override
    {
        return tree_.SetTagValue(value, loop, role);
    }
    void QueueScriptEvent(ControllerMPC*) override {}
    Prompter& GetPrompter() override { return prompter_; }

private:
    Filter& store_;
    SignalTree& tree_;
    ScriptedPrompter prompter_;
};

class LoopOverTheWire : public WiredPlant
{
protected:
    LoopOverTheWire()
    {
        AppContext::Get()->GetFolders()->AddFolder("Models", "");
        loop_ = std::make_unique<LoopProbe>(loopNumber, &host_, "Loop over the wire", ticks_);
        loop_->m_simulationMode = false;
        loop_->Start();
        ticks_.WaitUntilParked(1);
    }
    ~LoopOverTheWire() override { loop_.reset(); }

    // `seconds` of plant time: every 100 ms a plant step, one scan of both
    // groups, the hand-over of the readings to the store and its filtering
    // pass, then the loop's ticks up to the same instant. Keeps the lowest
    // and highest PV seen.
    void Run(double seconds)
    {
        const long scans = std::lround(seconds * 1000.0 / scanRateMs);
        for (long i = 0; i < scans; ++i)
        {
            Scan();
            ticks_.AdvanceBy(Ms(scanRateMs));
            lowest_ = std::min(lowest_, plant_.Pv());
            highest_ = std::max(highest_, plant_.Pv());
        }
    }

    // Plant time while the group workers are stuck on a server that went:
    // no scans, so the store keeps the last readings and the loop ticks on.
    void RunWithoutScans(double seconds)
    {
        const long steps = std::lround(seconds * 1000.0 / scanRateMs);
        for (long i = 0; i < steps; ++i)
        {
            plant_.Step();
            storeClock_.Advance(Ms(scanRateMs));
            store_.RunFilterPass();
            ticks_.AdvanceBy(Ms(scanRateMs));
        }
    }
    // The loop's output as the signal tree holds it for the output worker.
    double TreeOutput() { return tree_.GetTagValue("LP1_Out", "CV_Out").As<double>(); }

    struct Response
    {
        double settledS;  // from the change until PV stays within the band; -1 never
        double overshoot; // beyond the target, in the direction of the change
    };
    Response Watch(double target, bool up, double band, double maxSeconds)
    {
        lowest_ = highest_ = plant_.Pv();
        double settled = -1.0;
        for (double t = 1.0; t <= maxSeconds; t += 1.0)
        {
            Run(1.0);
            if (std::fabs(plant_.Pv() - target) > band)
                settled = -1.0;
            else if (settled < 0.0)
                settled = t;
        }
        return {settled, std::max(0.0, up ? highest_ - target : target - lowest_)};
    }

    SteppedTicks ticks_;
    TreeLoopHost host_{store_, tree_};
    std::unique_ptr<LoopProbe> loop_; // its state open to the test
    double lowest_ = 0.0;
    double highest_ = 0.0;
};
} // namespace

TEST_F(LoopOverTheWire, ControlsASetpointStepAndRejectsADisturbance)
{
    // Manual mode: the loop watches, the plant stays where it is.
    const double start = plant_.Pv();
    Run(10.0);
    EXPECT_NEAR(plant_.Pv(), start, 1e-9);
    EXPECT_TRUE(loop_->m_communicationOk) << "the plant's heartbeat moves";

    // The operator switches the loop to QVL through the output group.
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    Run(5.0);
    ASSERT_EQ(plant_.CurrentMode(), UaPlant::Mode::Qvl);

    // A setpoint step of 8 (PV units, 0..100): within 40 s to 0.5 of it,
    // overshooting by less than a tenth of the step.
    ASSERT_TRUE(tree_.SetTagValue(wxAny(start + 8.0), loopNumber, "SP_Req"));
    const Response step = Watch(start + 8.0, true, 0.5, 60.0);
    EXPECT_GT(step.settledS, 0.0);
    EXPECT_LE(step.settledS, 40.0);
    EXPECT_LT(step.overshoot, 0.8);

    // An unmeasured step on Ext1 pushes PV up by 5 at steady state; the loop
    // brings it back to the setpoint.
    plant_.SetExt1(10.0);
    const Response rejected = Watch(start + 8.0, false, 0.5, 60.0);
    EXPECT_GT(rejected.settledS, 0.0);
    EXPECT_LE(rejected.settledS, 50.0);
    EXPECT_NEAR(plant_.AppliedCv(), 43.75, 0.5) << "the output that offsets the disturbance";
    EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(LoopOverTheWire, CommunicationLostWhenTheServerGoesAndResumedWhenItComesBack)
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
    Run(7.0);
    EXPECT_TRUE(loop_->m_communicationOk);
    const Response step = Watch(start + 6.0, true, 0.5, 60.0);
    EXPECT_GT(step.settledS, 0.0);
    EXPECT_LE(step.settledS, 45.0);
    EXPECT_LT(step.overshoot, 0.6);
}
