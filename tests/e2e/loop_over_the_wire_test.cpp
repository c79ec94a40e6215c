// A whole control cycle over the wire: a "QVL" loop on its control thread
// reads its plant through the input group's worker and the value store, and
// writes its output through the signal tree and the output group's worker to
// the plant on an OPC UA server: the in-process open62541 server, and the
// node-opcua peer for the main path. The loop, the workers, the store and the
// plant share one simulated time, moved on 100 ms at a time.
#include "WiredLoop.h"
#include "WiredPlant.h"

#include "RecordedMessages.h"

#include <algorithm>
#include <cmath>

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
    // The loop in QVL control for 10 s, then `badRole` reads with `status`
    // while `goodRole` still reads good: after 19 watchdog checks of 3 s the
    // loop still counts its communication as OK, at the 20th no longer.
    // Returns the plant's PV when the reading turned bad.
    double ControlThenReadBad(const char* badRole, UA_StatusCode status, const char* goodRole)
    {
        EXPECT_TRUE(tree_.SetTagValue(wxAny(true), loopNumber, "QVL_Req"));
        Run(10.0);
        EXPECT_TRUE(loop_->m_communicationOk);
        const double start = plant_.Pv();

        plant_.SetStatus(badRole, status);
        Run(57.0);
        EXPECT_EQ(store_.GetQuality(loopNumber, badRole), 0);
        EXPECT_EQ(store_.GetQuality(loopNumber, goodRole), 100) << "only that signal";
        EXPECT_TRUE(loop_->m_communicationOk) << "not before its 20 checks";
        Run(6.0);
        EXPECT_FALSE(loop_->m_communicationOk);
        return start;
    }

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
    // The groups try the server meanwhile and find it gone.
    Run(10.0);
    EXPECT_EQ(TreeOutput(), frozen);

    // Meanwhile the plant's operator has moved it 10 below the held output.
    // The server comes back and the workers are started again: the heartbeat
    // moves, the loop takes over from the plant's present output, not the
    // one it held, and controls the plant to the new setpoint.
    const double restartCv = frozen - 10.0;
    plant_.SettleAt(restartCv);
    plant_.StartServer();
    StopWorkers();
    StartWorkers();
    // The first output the plant applies: the tree may still show the value
    // held through the outage, which must never be written.
    double first = NAN;
    for (int scan = 0; scan < 100 && std::isnan(first); ++scan)
    {
        Run(0.1);
        if (plant_.AppliedCv() != restartCv)
            first = plant_.AppliedCv();
    }
    ASSERT_FALSE(std::isnan(first)) << "the loop writes again";
    // The plant's PV, settled 10 CV units lower, lies below the setpoint the
    // held output kept: a loop that takes over at the plant's output moves up
    // from it towards the held one; a loop that built on its held output
    // would move up from that.
    EXPECT_GT(first, restartCv) << "the first output after the outage moves on from the plant's " << restartCv;
    EXPECT_LT(first, frozen) << "the first output after the outage, " << first << ", builds on the plant's "
                             << restartCv << ", not on the output held through it, " << frozen;
    // The setpoint request made while the server was away never reached the
    // plant (nothing stored then is written on the new connection): the
    // operator makes it again.
    EXPECT_LT(std::fabs(plant_.Setpoint() - start), 1.0);
    ASSERT_TRUE(tree_.SetTagValue(wxAny(start + 6.0), loopNumber, "SP_Req"));
    ExpectResumedTo(start + 6.0);
}

// A heartbeat that reads bad keeps its last value in the store: to the loop
// it stands still, exactly as if the server had gone, though every other
// signal still reads good.
TEST_F(LoopOverTheWireFaults, CommunicationLostWhileTheHeartbeatReadsBad)
{
    const double start = ControlThenReadBad("WD_In", UA_STATUSCODE_BADCOMMUNICATIONERROR, "PV_In");
    ASSERT_FALSE(HasFailure());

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

// A PV that reads bad keeps its last value in the store, so a loop going by
// the value alone would go on controlling on a PV that no longer moves, with
// its heartbeat still alive. After as many checks as a standing heartbeat it
// stops, holds the output and says which signal, until the PV reads good.
TEST_F(LoopOverTheWireFaults, ControlStopsWhileThePvReadsBadAndResumesWhenItReadsGood)
{
    const RecordedActionLog actionLog;
    const double start = ControlThenReadBad("PV_In", UA_STATUSCODE_BADSENSORFAILURE, "WD_In");
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(loop_->GetBadInput(), "PV_In");
    const auto postedAbout = [&actionLog](const wxString& category, const wxString& text)
    {
        const auto rows = actionLog.Rows();
        return std::count_if(rows.begin(), rows.end(), [&](const ActionLogRow& row)
                             { return row.category == category && row.text.Contains(text); });
    };
    EXPECT_EQ(postedAbout("QVL-ERROR", "Signal 'PV_In' reads bad quality"), 1);

    // A new setpoint reaches the loop through a good reading; the plant's PV
    // drifts under a disturbance the loop cannot see; neither moves the output.
    const double frozen = TreeOutput();
    const int heartbeatOut = plant_.LastWatchdogOut();
    ASSERT_TRUE(tree_.SetTagValue(wxAny(start + 6.0), loopNumber, "SP_Req"));
    plant_.SetExt1(10.0);
    Run(10.0);
    EXPECT_NEAR(Stored("SP_In"), start + 6.0, 1e-9);
    EXPECT_EQ(TreeOutput(), frozen);
    EXPECT_EQ(plant_.LastWatchdogOut(), heartbeatOut) << "its own heartbeat stops, as with lost communication";

    // Good again: the next check lets the loop go on, and it controls the
    // plant to the new setpoint against the disturbance.
    plant_.SetStatus("PV_In", UA_STATUSCODE_GOOD);
    ExpectResumedTo(start + 6.0);
    EXPECT_EQ(loop_->GetBadInput(), "");
    EXPECT_EQ(postedAbout("QVL-Info", "Signal 'PV_In' reads good quality again"), 1);
}
