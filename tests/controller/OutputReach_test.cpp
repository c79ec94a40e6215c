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
        LoopProbe& loop = AddTunedProbe(number);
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
    // Loop 3 has controlled for three steps, the plant following its output,
    // which now lies far from `firstMove`: a resume is told from going on.
    LoopProbe& ControllingAwayFrom(double firstMove)
    {
        LoopProbe& loop = PlantInQvl(3);
        Step(loop);
        Step(loop);
        Feed(3, 22.0, 30.0, CvOutWrites(host).back());
        Step(loop);
        EXPECT_GT(std::abs(CvOutWrites(host).back() - firstMove), 10.0);
        return loop;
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

// Steps skipped while communication was lost (the heartbeat stood still for
// 20 checks): the plant went on without the loop, which takes over from the
// plant's present CV_In when its heartbeat moves again.
TEST_F(OutputReach_, AfterLostCommunicationControlStartsFromThePlantsPresentOutput)
{
    const double firstMoveAt40 = FirstMoveOfAFreshLoop(9, 20.0, 30.0, 40.0);
    LoopProbe& loop = PlantInQvl(3);
    host.Feed(3, "WD_In", wxAny(1));
    loop.WatchdogDue();
    Step(loop);
    Step(loop);
    Feed(3, 22.0, 30.0, CvOutWrites(host).back());
    Step(loop);
    ASSERT_GT(std::abs(CvOutWrites(host).back() - firstMoveAt40), 10.0);

    for (int check = 0; check < 20; ++check)
        loop.WatchdogDue();
    ASSERT_FALSE(loop.m_communicationOk);
    const std::size_t writes = CvOutWrites(host).size();
    loop.ControlDue();
    loop.ControlDue();
    EXPECT_EQ(CvOutWrites(host).size(), writes) << "no step while communication is lost";

    Feed(3, 20.0, 30.0, 40.0); // the plant's operator moved its output meanwhile
    host.Feed(3, "WD_In", wxAny(2));
    loop.WatchdogDue();
    ASSERT_TRUE(loop.m_communicationOk);
    loop.ControlDue();
    ASSERT_EQ(CvOutWrites(host).size(), writes + 1);
    EXPECT_NEAR(CvOutWrites(host).back(), firstMoveAt40, 1e-9);
}

// The server went and came back between two steps (a long update interval,
// a server restarted in a second): the output group looks as it did, but
// the plant may hold other values now. The loop sees the new connection and
// takes over from the plant's present CV_In, once a reading of the new
// connection is there.
TEST_F(OutputReach_, AReconnectionBetweenTwoStepsMakesControlStartFromThePlantsPresentOutput)
{
    const double firstMoveAt40 = FirstMoveOfAFreshLoop(9, 20.0, 30.0, 40.0);
    LoopProbe& loop = ControllingAwayFrom(firstMoveAt40);
    ASSERT_FALSE(HasFailure());
    const double beforeOutage = CvOutWrites(host).back();

    host.Reconnect();
    Feed(3, 20.0, 30.0, 40.0); // the restarted plant holds CV 40
    Step(loop);
    EXPECT_NEAR(CvOutWrites(host).back(), firstMoveAt40, 1e-9)
        << "the first write on the new connection is the turn-on move at CV 40, not a move from " << beforeOutage;
    Step(loop);
    EXPECT_GT(CvOutWrites(host).back(), firstMoveAt40) << "then it goes on from its own output";
}

// A server that refuses every write makes every step start again from CV_In;
// the program log says so once for the episode, and again only after an
// output has reached the plant.
TEST_F(OutputReach_, TheResumeIsLoggedOncePerEpisode)
{
    LoopProbe& loop = PlantInQvl(3);
    Step(loop);
    Step(loop);
    const auto resumes = [this] {
        std::size_t count = 0;
        for (const LogLine& line : log.Lines())
            count += line.text.find("QVL control resumed from the present CV_In") != std::string::npos ? 1 : 0;
        return count;
    };
    host.SetOutputReach(OutputReach::NotWritten);
    for (int step = 0; step < 10; ++step)
        Step(loop);
    EXPECT_EQ(resumes(), 1u);

    host.SetOutputReach(OutputReach::Written);
    Step(loop);
    Step(loop);
    host.SetOutputReach(OutputReach::NotWritten);
    Step(loop);
    Step(loop);
    EXPECT_EQ(resumes(), 2u) << "a new episode";
}

// Each reason why no move of a loop in QVL reaches the plant is published
// for the views, and a refused write is no reason to stop writing: the
// server is asked again at every step.
TEST_F(OutputReach_, EveryReasonNoMoveReachesThePlantIsPublished)
{
    struct Case
    {
        const char* name;
        OutputReach reach;
        bool cvInGood;
        MoveHold shown;
        bool writes;
    };
    const Case cases[] = {
        {"no output group", OutputReach::NoTag, true, MoveHold::noOutputGroup, false},
        {"no connection", OutputReach::NotConnected, true, MoveHold::outputNotConnected, false},
        {"writes refused", OutputReach::Refused, true, MoveHold::writeRefused, true},
        {"no good CV_In", OutputReach::NotWritten, false, MoveHold::noCvIn, false},
        {"not written yet", OutputReach::NotWritten, true, MoveHold::none, true},
    };
    int number = 10;
    for (const Case& c : cases)
    {
        host.SetOutputReach(OutputReach::Written);
        LoopProbe& loop = PlantInQvl(++number);
        Step(loop);
        Step(loop);
        ASSERT_EQ(loop.GetMoveHold(), MoveHold::none) << c.name;
        host.SetOutputReach(c.reach);
        if (!c.cvInGood)
            host.FeedQuality(number, "CV_In", 0);
        const std::size_t before = CvOutWrites(host).size();
        const std::uint64_t inControl = loop.m_qvlCycles;
        Step(loop);
        EXPECT_EQ(loop.GetMoveHold(), c.shown) << c.name;
        EXPECT_EQ(CvOutWrites(host).size() > before, c.writes) << c.name;
        EXPECT_EQ(loop.GetBadInput(), "") << c.name;
        EXPECT_EQ(loop.m_qvlCycles > inControl, c.shown == MoveHold::none) << c.name << ": time in control";
    }
}

// Only the input group's session is lost: the PV reads bad while the output
// still reaches the plant. The loop makes no move on the frozen value, says
// which input holds it, and takes over from the plant's present CV_In once
// the PV reads good again.
TEST_F(OutputReach_, NoMoveWhileThePvReadsBadAndControlStartsFromCvInWhenItReadsGood)
{
    const double firstMoveAt40 = FirstMoveOfAFreshLoop(9, 20.0, 30.0, 40.0);
    LoopProbe& loop = ControllingAwayFrom(firstMoveAt40);
    ASSERT_FALSE(HasFailure());
    const std::size_t writes = CvOutWrites(host).size();

    host.FeedQuality(3, "PV_In", 0);
    for (int step = 0; step < 5; ++step)
        Step(loop);
    EXPECT_EQ(CvOutWrites(host).size(), writes) << "no move on a PV that reads bad";
    EXPECT_EQ(loop.GetBadInput(), "PV_In");
    bool told = false;
    for (const auto& [category, text] : actionLog.Rows())
        told = told || (category == "QVL-WARNING" && text.find("LoopID[3] - No control moves: 'PV_In' reads bad") == 0);
    EXPECT_TRUE(told);

    Feed(3, 20.0, 30.0, 40.0); // good readings again; the plant holds CV 40
    Step(loop);
    EXPECT_EQ(loop.GetBadInput(), "");
    ASSERT_EQ(CvOutWrites(host).size(), writes + 1);
    EXPECT_NEAR(CvOutWrites(host).back(), firstMoveAt40, 1e-9) << "the turn-on move at the plant's CV_In";
}
