// A loop in QVL whose "CV_Out" does not reach the plant: the output follows
// the plant's "CV_In", so the first value that reaches the plant is the move
// of a loop just turned on at the plant's present state, never a wound-up one
// or a move built on the loop's own output from before an outage.
#include "LoopFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<double> CvOutWrites(const FakeLoopHost& host)
{
    std::vector<double> values;
    for (const auto& write : host.AllWrites())
        if (write.role == "CV_Out")
            values.push_back(write.value.As<double>());
    return values;
}

void Step(LoopProbe& loop)
{
    loop.ControlStep();
    loop.m_firstPass = false;
}

} // namespace

class OutputReach_ : public LoopFixture
{
protected:
    // A plant in QVL at PV 20, SP 30 and CV 10 on ranges 0..100 (internal
    // units of a tenth), with a Main model of internal gain 1.5.
    LoopProbe& PlantInQvl(int number)
    {
        LoopProbe& loop = AddProbe(number);
        loop.m_simulationMode = false;
        loop.UseUnitFactors();
        loop.Model(MainModel).mCk_Control(0, 0) = 1.5 / (2.0 * std::sqrt(2.0));
        Feed(number, 20.0, 30.0, 10.0);
        host.Feed(number, "PID_Ctrl", wxAny(false));
        host.Feed(number, "QVL_Ctrl", wxAny(true));
        return loop;
    }
    void Feed(int number, double pv, double sp, double cv)
    {
        host.Feed(number, "PV_In", wxAny(pv));
        host.Feed(number, "SP_In", wxAny(sp));
        host.Feed(number, "CV_In", wxAny(cv));
    }
    // What a loop just turned on at the plant's present state writes first:
    // a fresh loop of the same set-up, whose output reaches the plant.
    double FirstMoveOfAFreshLoop(int number, double pv, double sp, double cv)
    {
        LoopProbe& fresh = PlantInQvl(number);
        Feed(number, pv, sp, cv);
        const std::size_t before = CvOutWrites(host).size();
        Step(fresh);
        Step(fresh);
        const std::vector<double> writes = CvOutWrites(host);
        EXPECT_EQ(writes.size(), before + 1);
        return writes.back();
    }
};

// The server refuses every write for a while (or the output group has just
// been made and not written yet): each step starts again from CV_In, so the
// output never winds up, and the first write the server takes is the
// turn-on move at the plant's present state. Once writes go through the
// loop goes on from its own output.
TEST_F(OutputReach_, RefusedWritesDoNotWindTheOutputUp)
{
    const double firstMove = FirstMoveOfAFreshLoop(9, 20.0, 30.0, 10.0);
    ASSERT_GT(firstMove, 10.5) << "PV below SP moves the output up";

    LoopProbe& loop = PlantInQvl(3);
    host.SetOutputReach(OutputReach::NotWritten);
    Step(loop);
    for (int step = 0; step < 60; ++step)
        Step(loop);
    std::vector<double> writes;
    for (const auto& write : host.AllWrites())
        if (write.role == "CV_Out" && write.loop == 3)
            writes.push_back(write.value.As<double>());
    ASSERT_EQ(writes.size(), 60u);
    for (double written : writes)
        EXPECT_NEAR(written, firstMove, 1e-9) << "the plant holds CV 10: no step winds the output up";

    // The server takes the last one: control goes on from there.
    host.SetOutputReach(OutputReach::Written);
    Feed(3, 20.0, 30.0, firstMove);
    Step(loop);
    Step(loop);
    EXPECT_GT(CvOutWrites(host).back(), firstMove) << "the loop moves on from its own output";
}

// No output group, or one without a connection: nothing is stored (a value
// stored then would go out after the reconnection), a value stored before is
// taken back, and the loop is told once. After the server came back with its
// own restart values, nothing goes out before CV_In reads good again, and the
// first write starts from the plant's present CV_In (its restart value 40),
// not from the loop's output before the outage.
TEST_F(OutputReach_, AfterAnOutageControlStartsFromThePlantsPresentOutput)
{
    const double firstMoveAt10 = FirstMoveOfAFreshLoop(9, 20.0, 30.0, 10.0);
    const double firstMoveAt40 = FirstMoveOfAFreshLoop(8, 20.0, 30.0, 40.0);
    LoopProbe& loop = PlantInQvl(3);
    host.SetOutputReach(OutputReach::NoTag);
    Step(loop);
    Step(loop);
    Step(loop);
    EXPECT_EQ(CvOutWrites(host).size(), 2u) << "only the fresh loops' writes";

    // The output group is made: its first write is the turn-on move.
    host.SetOutputReach(OutputReach::NotWritten);
    Step(loop);
    ASSERT_EQ(CvOutWrites(host).size(), 3u);
    EXPECT_NEAR(CvOutWrites(host).back(), firstMoveAt10, 1e-9);
    host.SetOutputReach(OutputReach::Written);
    Feed(3, 22.0, 30.0, CvOutWrites(host).back());
    Step(loop);
    Step(loop);
    const double beforeOutage = CvOutWrites(host).back();
    ASSERT_GT(std::abs(beforeOutage - firstMoveAt40), 10.0);

    // The server goes: its readings turn bad, the output group has no connection.
    const std::size_t writes = CvOutWrites(host).size();
    host.SetOutputReach(OutputReach::NotConnected);
    host.FeedQuality(3, "CV_In", 0);
    host.FeedQuality(3, "PV_In", 0);
    for (int step = 0; step < 5; ++step)
        Step(loop);
    EXPECT_EQ(CvOutWrites(host).size(), writes);
    EXPECT_EQ(host.Withdrawn(), std::vector<std::string>(5, "CV_Out"));

    // It comes back: the output group connects before the first reading.
    host.SetOutputReach(OutputReach::NotWritten);
    Step(loop);
    EXPECT_EQ(CvOutWrites(host).size(), writes) << "no write before CV_In read good";
    Feed(3, 20.0, 30.0, 40.0); // the restarted plant holds CV 40
    Step(loop);
    ASSERT_EQ(CvOutWrites(host).size(), writes + 1);
    EXPECT_NEAR(CvOutWrites(host).back(), firstMoveAt40, 1e-9)
        << "the first write after the outage is the turn-on move at CV 40, not a move from " << beforeOutage;

    std::vector<std::string> warnings;
    for (const auto& [category, text] : actionLog.Rows())
        if (category == "QVL-WARNING" && text.find("LoopID[3]") != std::string::npos)
            warnings.push_back(text);
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "LoopID[3] - CV_Out does not reach the plant: the loop has no output group with a "
                            "'CV_Out' tag. The output follows CV_In until it does",
                            "LoopID[3] - CV_Out does not reach the plant: its output group has no connection to the "
                            "server. The output follows CV_In until it does",
                            "LoopID[3] - CV_Out does not reach the plant: 'CV_In' has no good reading to start "
                            "from. The output follows CV_In until it does"}));
}

// A step skipped while communication was lost (the heartbeat stood still, or
// PV read bad): the plant went on without the loop, which takes over from
// the plant's present CV_In when the step runs again.
TEST_F(OutputReach_, AfterLostCommunicationControlStartsFromThePlantsPresentOutput)
{
    const double firstMoveAt40 = FirstMoveOfAFreshLoop(9, 20.0, 30.0, 40.0);
    LoopProbe& loop = PlantInQvl(3);
    Step(loop);
    Step(loop);
    Feed(3, 22.0, 30.0, CvOutWrites(host).back());
    Step(loop);
    ASSERT_GT(std::abs(CvOutWrites(host).back() - firstMoveAt40), 10.0);

    loop.m_resumePending = true; // what the control thread sets for a skipped step
    Feed(3, 20.0, 30.0, 40.0);
    Step(loop);
    EXPECT_NEAR(CvOutWrites(host).back(), firstMoveAt40, 1e-9);
}
