#include "LoopFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The values written to "CV_Out", each checked to be written as a double.
std::vector<double> CvOutWrites(const FakeLoopHost& host)
{
    std::vector<double> values;
    for (const auto& write : host.AllWrites())
    {
        if (write.role != "CV_Out")
            continue;
        EXPECT_TRUE(write.value.CheckType<double>());
        values.push_back(write.value.As<double>());
    }
    return values;
}

void Step(LoopProbe& loop)
{
    loop.ControlStep();
    loop.m_firstPass = false; // as the control thread does at the end of its tick
}

} // namespace

class ControlStep : public LoopFixture
{
protected:
    // A loop outside simulation mode whose plant stands at PV 50, SP 50 and
    // CV 30 on ranges 0..100, with internal units of a tenth, and whose Main
    // model is a single Laguerre coefficient with the internal gain 1.5.
    LoopProbe& PlantLoop(int number)
    {
        LoopProbe& loop = AddProbe(number);
        loop.m_simulationMode = false;
        loop.UseUnitFactors();
        loop.Model(MainModel).mCk_Control(0, 0) = 1.5 / (2.0 * std::sqrt(2.0));
        Feed(number, 50.0, 50.0, 30.0);
        SetMode(number, false);
        return loop;
    }
    void Feed(int number, double pv, double sp, double cv)
    {
        host.Feed(number, "PV_In", wxAny(pv));
        host.Feed(number, "SP_In", wxAny(sp));
        host.Feed(number, "CV_In", wxAny(cv));
    }
    void SetMode(int number, bool qvl)
    {
        host.Feed(number, "PID_Ctrl", wxAny(!qvl));
        host.Feed(number, "QVL_Ctrl", wxAny(qvl));
    }
};

TEST_F(ControlStep, OutsideQvlCvOutFollowsCvIn)
{
    struct Case
    {
        const char* name;
        bool simulation;
        std::uint8_t send;
        std::vector<double> written;
    };
    const Case cases[] = {
        // Not on the first step: its inputs were never read.
        {"plant", false, 1, {30.0, 35.5}},
        {"simulation", true, 1, {}},
        {"not sent when offline", false, 0, {}},
    };
    for (const Case& c : cases)
    {
        LoopProbe& loop = PlantLoop(1);
        loop.m_simulationMode = c.simulation;
        loop.MPC.sendcvoutwhenoffline = c.send;
        const auto before = CvOutWrites(host).size();
        Step(loop);
        Step(loop);
        Feed(1, 50.0, 50.0, 35.5);
        Step(loop);
        const auto all = CvOutWrites(host);
        EXPECT_EQ(std::vector<double>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()), c.written)
            << c.name;
        EXPECT_EQ(loop.GetControlCycles(), 3u) << c.name;
        EXPECT_TRUE(loop.m_firstMove) << c.name;
        if (!c.written.empty())
        {
            EXPECT_EQ(loop.m_liveSignals[CV_Out].value, c.written.back()) << c.name;
        }
    }
}

// A value that is not a finite number never reaches the plant: the last
// output stays, the refusal is logged and posted once, and QVL control is
// not allowed any more.
TEST_F(ControlStep, NonFiniteCvOutIsNeverWritten)
{
    LoopProbe& loop = PlantLoop(3);
    Step(loop);
    Step(loop);
    ASSERT_EQ(CvOutWrites(host), std::vector<double>{30.0});

    log.Mark();
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        Feed(3, 50.0, 50.0, bad);
        Step(loop);
    }
    EXPECT_EQ(CvOutWrites(host), std::vector<double>{30.0});
    EXPECT_EQ(loop.m_liveSignals[CV_Out].value, 30.0);
    EXPECT_FALSE(loop.m_controlAllowed);
    EXPECT_EQ(log.LinesAt("ERROR  :"),
              std::vector<LogLine>{Error("QVL-LoopID[3]: ERROR - CV_Out is not a finite number - no output "
                                         "written, the last output stays; QVL control is not allowed until the "
                                         "loop is initialised again")});
    EXPECT_EQ(actionLog.Rows(), (Rows{{"QVL-ERROR", "LoopID[3] - CV_Out is not a finite number! No output written - "
                                                    "QVL control is not allowed (check the 'log.txt' file)"}}));

    Feed(3, 50.0, 50.0, 42.0);
    Step(loop);
    EXPECT_EQ(CvOutWrites(host), (std::vector<double>{30.0, 42.0}));
    EXPECT_FALSE(loop.m_controlAllowed);
}

TEST_F(ControlStep, QvlTurnOnWithAModelTooWeakForControl)
{
    // The turn-on loads the initial model, whose dead time (20 updates) lies
    // beyond the horizon (10): its step response there is nearly nothing.
    LoopProbe& loop = AddTunedProbe(2);
    loop.m_simulationMode = false;
    loop.MPC.usesavedmodel = false;
    loop.MPC.model[MPCParameters::cvModel].deadtime = 20.0;
    loop.MPC.predictionhorizon = 10;
    loop.CalcMatrixAB();
    loop.CalcMatrixSASB();
    loop.UseUnitFactors();
    loop.m_normGain = 1.5;
    Feed(2, 50.0, 50.0, 30.0);
    SetMode(2, true);
    Step(loop);
    log.Mark();
    Step(loop);

    EXPECT_EQ(log.Lines(), (std::vector<LogLine>{
                               Info("QVL-LoopID[2]:--- QVL turned ON - Initialization BEGIN! ---"),
                               Info("QVL-LoopID[2]: 'Intialized Internal variables"),
                               Info("QVL-LoopID[2]: State Vectors are CLEARED for all enabled models"),
                               Info("QVL-LoopID[2]: Loaded Initial Main Model (ModelIndex=972; DT=20.00s; "
                                    "Tau=5.00s; Gain=1.500)"),
                               Info("QVL-LoopID[2]: Loaded Initial Dist Model (ModelIndex=0; DT=0.00s; Tau=2.00s; "
                                    "Gain=-1.475)"),
                               Error("QVL-LoopID[2]: 'MPC_ctrl_thread' - QVL Control will Suspended! Model is too "
                                     "aggressive for control - Check QVL tuning (Prediction Horizon)"),
                               Info("QVL-LoopID[2]:--- QVL turned ON - Initialization END! ---"),
                               Info("QVL-LoopID[2] - QVL Control Suspended! Model is not good for control! It's too "
                                    "aggressive! (Check Prediction Horizon)"),
                           }));
    EXPECT_EQ(actionLog.Rows(),
              (Rows{{"QVL-ERROR", "LoopID[2] - Quorvel control turned ON - Model too aggressive for control (Check "
                                  "Prediction Horizon) - CONTROL SUSPENDED!"},
                    {"QVL-Info", "LoopID[2] - QVL Control Suspended! Model is not good for control! It's too "
                                 "aggressive! (Check Prediction Horizon)"}}));
    EXPECT_TRUE(loop.m_qvlOn);
    EXPECT_EQ(loop.GetLoopStatus(), 0);

    log.Mark();
    Step(loop);
    Step(loop);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(actionLog.Rows().size(), 2u);
    EXPECT_TRUE(CvOutWrites(host).empty());
}

// Beta exactly at 0.1 x the norm gain passes the move's own test but not
// the step's strict one: no move is made.
TEST_F(ControlStep, BetaAtTheThresholdMakesNoMove)
{
    LoopProbe& loop = PlantLoop(1);
    loop.SB().Fill(0.0);
    loop.SB()(0, 0) = ControllerMPC::betaFactor * loop.m_normGain;
    loop.Model(MainModel).mCk_Control(0, 0) = 1.0;
    loop.m_pvInt = 5.0;
    loop.m_spInt = 6.0;
    EXPECT_TRUE(loop.ControlMoveSR());

    loop.m_cvInt = 3.0;
    loop.MakeMove();
    EXPECT_EQ(loop.m_cvInt, 3.0);
    EXPECT_TRUE(CvOutWrites(host).empty());
    EXPECT_FALSE(loop.m_wasControlling);
}

TEST_F(ControlStep, QvlMovesTheOutputAndRefusesANonFiniteOne)
{
    LoopProbe& loop = PlantLoop(4);
    Step(loop);
    Step(loop); // outside QVL: CV_Out follows CV_In
    SetMode(4, true);
    log.Mark();
    Step(loop); // turn-on and the first move: no error, no change
    EXPECT_EQ(log.LinesAt("ERROR  :"), std::vector<LogLine>{});
    EXPECT_GT(loop.m_beta, ControllerMPC::betaFactor * loop.m_normGain);
    EXPECT_FALSE(loop.m_firstMove);
    ASSERT_EQ(CvOutWrites(host).size(), 2u);
    EXPECT_DOUBLE_EQ(CvOutWrites(host).back(), 30.0);

    // An SP step of 10: the move asks for 1 internally, through Beta.
    Feed(4, 50.0, 60.0, 30.0);
    Step(loop);
    const double moved = 30.0 + 10.0 / loop.m_beta;
    ASSERT_EQ(CvOutWrites(host).size(), 3u);
    EXPECT_NEAR(CvOutWrites(host).back(), moved, 1e-9);
    EXPECT_EQ(loop.m_liveSignals[CV_Out].value, CvOutWrites(host).back());
    EXPECT_EQ(loop.GetControlCycles(), 4u);

    // A setpoint that is not a number: no write, the move is undone.
    const double cvInt = loop.m_cvInt;
    const double cvModel = loop.m_cvModel;
    Feed(4, 50.0, std::numeric_limits<double>::quiet_NaN(), 30.0);
    Step(loop);
    EXPECT_EQ(CvOutWrites(host).size(), 3u);
    EXPECT_EQ(loop.m_cvInt, cvInt);
    EXPECT_EQ(loop.m_cvModel, cvModel);
    EXPECT_FALSE(loop.m_controlAllowed);
    EXPECT_EQ(actionLog.Rows().back().first, "QVL-ERROR");

    // Control stays off until the loop is initialised again.
    Feed(4, 50.0, 60.0, 30.0);
    Step(loop);
    EXPECT_EQ(CvOutWrites(host).size(), 3u);
}

TEST_F(ControlStep, APlantAlreadyInQvlIsTakenOverFromItsPresentOutput)
{
    // The program starts while the plant runs in QVL mode: the loop's first
    // reading already says QVL, and its start-up saw no output yet.
    LoopProbe& loop = PlantLoop(5);
    SetMode(5, true);
    Step(loop); // on the start-up values
    Step(loop); // the first reading: QVL turns on and makes its first move
    ASSERT_EQ(CvOutWrites(host).size(), 1u);
    EXPECT_DOUBLE_EQ(CvOutWrites(host).front(), 30.0) << "PV at SP: the output stays where the plant has it";
}

TEST_F(ControlStep, SuspensionIsPostedOnceEachWay)
{
    LoopProbe& loop = PlantLoop(5);
    SetMode(5, true);
    Step(loop);
    Step(loop);
    const auto moves = CvOutWrites(host).size();
    const auto rows = actionLog.Rows().size();

    loop.m_suspended = true;
    Step(loop);
    Step(loop);
    EXPECT_EQ(CvOutWrites(host).size(), moves);
    loop.m_suspended = false;
    Step(loop);
    Step(loop);
    EXPECT_EQ(CvOutWrites(host).size(), moves + 2);

    const auto all = actionLog.Rows();
    EXPECT_EQ(Rows(all.begin() + static_cast<std::ptrdiff_t>(rows), all.end()),
              (Rows{{"QVL-WARNING", "LoopID[5] - The QVL control is SUSPENDED (GUI command)"},
                    {"QVL-Info", "LoopID[5] - The QVL is enabled but it was previously suspended"}}));
}

// The same step on the loop's own thread, from the value store: the first
// step of the thread reads nothing and writes nothing; the control error
// statistics begin with the second.
TEST_F(ControlStep, RunsOnTheControlThreadFromTheValueStore)
{
    LoopProbe& loop = AddTunedProbe(6);
    loop.m_simulationMode = false;
    host.Feed(6, "WD_In", wxAny(1));
    Feed(6, 40.0, 45.0, 30.0);
    SetMode(6, false);
    loop.SetScriptSignalValue(SP_In, 47.0);
    loop.Start();
    ticks.WaitUntilParked(1);
    RunTo(2000); // steps at 50 ms, 1 s and 2 s

    EXPECT_EQ(loop.GetControlCycles(), 3u);
    EXPECT_EQ(loop.GetControlMode(), PID);
    std::vector<std::pair<std::int64_t, double>> writes;
    for (const auto& write : host.AllWrites())
        if (write.role == "CV_Out")
            writes.emplace_back(write.atMs, write.value.As<double>());
    EXPECT_EQ(writes, (std::vector<std::pair<std::int64_t, double>>{{1000, 30.0}, {2000, 30.0}}));
    EXPECT_EQ(loop.m_errorSamples, 2u);
    EXPECT_EQ(loop.m_errorMean, 7.0);
    EXPECT_EQ(loop.m_liveSignals[SP_In].value, 47.0);
    EXPECT_EQ(log.LinesAt("ERROR  :"), std::vector<LogLine>{});
}
