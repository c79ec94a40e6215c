// A whole control cycle in simulation mode: a "QVL" loop on its control thread
// reads loop 1 of the program's simulator through the input group's worker
// and the value store, and writes its output through the signal tree and the
// output group's worker back to the simulator. The simulator's thread, the
// workers, the store and the loop share one simulated time, moved on 100 ms at
// a time.
#include "WiredLoop.h"
#include "WiredSimulator.h"

namespace
{
class LoopOnTheSimulator : public WiredLoop<WiredSimulator>
{
protected:
    LoopOnTheSimulator() { StartLoop(true); }
};
} // namespace

TEST_F(LoopOnTheSimulator, ControlsASetpointStepAndRejectsADisturbance)
{
    // Manual mode: the loop is ready once the simulator's heartbeat moves,
    // and the process stays where it is.
    const double start = PlantPv();
    ASSERT_NEAR(start, 32.0, 0.05) << "settled at an output of 40";
    Run(10.0);
    EXPECT_NEAR(PlantPv(), start, 1e-3);
    EXPECT_TRUE(loop_->m_communicationOk) << "the simulator's heartbeat moves";
    EXPECT_NEAR(Stored("PV_In"), PlantPv(), 1e-9) << "the reading reached the store";

    // The operator switches the loop to QVL through the output group.
    ASSERT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
    Run(5.0);
    ASSERT_TRUE(QvlMode());

    // A setpoint step of 8 (PV units, 0..100): within 40 s to 0.5 of it,
    // overshooting by less than a tenth of the step.
    ASSERT_TRUE(tree_.SetTagValue(wxAny(start + 8.0), loopNumber, "SP_Req"));
    const Response step = Watch(start + 8.0, true, 0.5, 60.0);
    EXPECT_GT(step.settledS, 0.0);
    EXPECT_LE(step.settledS, 40.0);
    EXPECT_LT(step.overshoot, 0.8);

    // A step of 10 on Ext1 pushes PV up by 5 at steady state; the loop brings
    // it back to the setpoint.
    SetExt1(10.0);
    const Response rejected = Watch(start + 8.0, false, 0.5, 60.0);
    EXPECT_GT(rejected.settledS, 0.0);
    EXPECT_LE(rejected.settledS, 50.0);
    EXPECT_NEAR(PlantCv(), 43.75, 0.5) << "the output that offsets the disturbance";
    EXPECT_TRUE(sink_.Messages().empty());
}
