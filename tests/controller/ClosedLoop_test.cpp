// A whole loop on its own control thread against a first-order process with
// dead time simulated here, on simulated time: QVL control of a setpoint
// step, then a Reset, a NewTuning, process-case changes and a suspension,
// each seen in the program log and in the plant.
#include "FirstOrderPlant.h"
#include "ModelFiles.h"

#include <gtest/gtest.h>
#include <wx/variant.h>

#include <algorithm>
#include <cmath>

namespace {

bool Contains(const std::vector<LogLine>& lines, const LogLine& wanted)
{
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

} // namespace

class ClosedLoop : public ModelFilesFixture
{
protected:
    static constexpr std::int64_t sampleMs = 250;

    // Runs the plant for `seconds` of simulated time: every sample the
    // plant takes the loop's last output, and the loop's inputs, mode and
    // watchdog are fed back. Keeps the lowest and highest PV seen.
    void Run(double seconds)
    {
        const auto samples = static_cast<int>(seconds * 1000.0 / sampleMs);
        for (int i = 0; i < samples; ++i)
        {
            now += sampleMs;
            RunTo(now);
            cv = host.LastWritten(loopNumber, "CV_Out", cv);
            const double pv = plant.Step(cv);
            lowest = std::min(lowest, pv);
            highest = std::max(highest, pv);
            host.Feed(loopNumber, "PV_In", wxAny(pv));
            host.Feed(loopNumber, "SP_In", wxAny(sp));
            host.Feed(loopNumber, "CV_In", wxAny(cv));
            host.Feed(loopNumber, "WD_In", wxAny(++watchdog));
            host.Feed(loopNumber, "Case_ID", wxAny(caseId));
            host.Feed(loopNumber, "PID_Ctrl", wxAny(!qvl));
            host.Feed(loopNumber, "QVL_Ctrl", wxAny(qvl));
        }
    }
    struct StepResult
    {
        double settledS;  // from the step until PV stays within the band; -1 never
        double overshoot; // beyond the new setpoint, in the step's direction
    };
    // A setpoint step, watched for `maxSeconds`, PV sampled every second.
    StepResult SetpointStep(double target, double band, double maxSeconds)
    {
        const bool up = target > plant.Pv();
        sp = target;
        lowest = highest = plant.Pv();
        double settled = -1.0;
        for (double t = 1.0; t <= maxSeconds; t += 1.0)
        {
            Run(1.0);
            if (std::fabs(plant.Pv() - target) > band)
                settled = -1.0;
            else if (settled < 0.0)
                settled = t;
        }
        return {settled, std::max(0.0, up ? highest - target : target - lowest)};
    }
    // Within 40 s (eight of the plant's time constants) to 0.5 of a step of
    // 5 or 10, overshooting by less than a tenth of it.
    void ExpectControlled(const StepResult& step, double size)
    {
        EXPECT_GT(step.settledS, 0.0);
        EXPECT_LE(step.settledS, 40.0);
        EXPECT_LT(step.overshoot, 0.1 * size);
    }
    void Deploy(const wxString& row, const wxVariant& value)
    {
        EXPECT_TRUE(loop->OnPropertyChanged(row, value)) << row;
    }

    FirstOrderPlant plant{1.0, 5.0, 1.0, sampleMs / 1000.0, 30.0};
    LoopProbe* loop = nullptr;
    std::int64_t now = 0;
    double sp = 30.0;
    double cv = 30.0;
    double lowest = 30.0;
    double highest = 30.0;
    int watchdog = 0;
    int caseId = 0;
    bool qvl = false;
};

TEST_F(ClosedLoop, ControlsASetpointStepAndFollowsItsCommands)
{
    loop = &AddTunedProbe(loopNumber);
    loop->m_simulationMode = false;
    loop->Start();
    ticks.WaitUntilParked(1);
    Run(10.0); // PID mode: CV_Out follows CV_In, the plant stays at 30
    EXPECT_NEAR(plant.Pv(), 30.0, 1e-9);

    // QVL control on the loop's starting tuning (1 s updates, no dead time,
    // 5 s time constant, gain 1).
    qvl = true;
    Run(5.0);
    ExpectControlled(SetpointStep(40.0, 0.5, 60.0), 10.0);
    log.Mark();

    // The estimates the plant really has, deployed, then a Reset that
    // activates them.
    Deploy("modelcv.deadtime", wxVariant(1.0));
    Deploy("updateinterval", wxVariant(1.0));
    Deploy("predictionhorizon", wxVariant(30L));
    Deploy("normrate", wxVariant(10.0));
    EXPECT_TRUE(loop->Command(CommandReset, 0));
    Run(2.0);
    EXPECT_TRUE(Contains(log.Lines(), Info("QVL-LoopID[7]:----- Command 'Reset': 'Initialization' - Done!")));
    EXPECT_TRUE(loop->m_controlAllowed);
    EXPECT_EQ(loop->MPC.model[0].deadtime, 1.0);
    EXPECT_EQ(loop->MPC.predictionhorizon, 30);
    ExpectControlled(SetpointStep(35.0, 0.5, 60.0), 5.0);
    log.Mark();

    // A new horizon: the prediction sums are rebuilt and the loop keeps
    // control.
    Deploy("predictionhorizon", wxVariant(15L));
    EXPECT_TRUE(loop->Command(CommandNewTuning, 0));
    Run(2.0);
    auto lines = log.Lines();
    EXPECT_TRUE(Contains(lines, Info("QVL-LoopID[7]: Command 'NewTuning': 'Initialization' - Started")));
    EXPECT_TRUE(Contains(lines, Info("QVL-LoopID[7]: Matrix SA and SB calculation - Success")));
    EXPECT_TRUE(Contains(lines, Info("QVL-LoopID[7]:----- Command 'NewTuning': 'Initialization' - Done!")));
    EXPECT_EQ(loop->MPC.predictionhorizon, 15);
    ExpectControlled(SetpointStep(45.0, 0.5, 60.0), 10.0);

    // Case 2: the running tuning with a longer time constant, stored; the
    // plant reports it and the loop takes its tuning.
    EXPECT_TRUE(loop->Command(CommandLoadCase, 0));
    loop->GetCurrentCase().models[0].tau = 6.0;
    EXPECT_TRUE(loop->Command(CommandSaveCase, 2));
    log.Mark();
    caseId = 2;
    Run(2.0);
    EXPECT_TRUE(Contains(
        log.Lines(), Error("QVL-LoopID[7] - New CaseID = 2 (previous CaseID was 0) : 'Initialization' - DONE!")));
    EXPECT_EQ(loop->MPC.model[0].timeconstant, 6.0);
    EXPECT_TRUE(loop->m_controlAllowed);

    // Case 5 is not stored: warned, and nothing else changes.
    log.Mark();
    caseId = 5;
    Run(2.0);
    lines = log.Lines();
    EXPECT_TRUE(Contains(lines, LogLine{"WARNING:", "QVL-LoopID[7]: - CaseID Changed! New CaseID = '5' doesn't exist! "
                                                    "The tuning from previous CaseID '2' will remain active!"}));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const LogLine& l) { return l.text.find("DONE!") != std::string::npos; }),
              0);
    EXPECT_EQ(loop->MPC.model[0].timeconstant, 6.0);
    EXPECT_TRUE(loop->m_controlAllowed);

    // Suspended: no output moves, whatever the setpoint does.
    log.Mark();
    EXPECT_TRUE(loop->Command(CommandSuspendToggle, 0));
    Run(2.0);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines().at(0).text.rfind("QVL-LoopID[7]: 'Quorvel' CV/MV calculation - SUSPENDED (Last CV was: ", 0),
              0u);
    std::size_t writes = 0;
    host.LastWritten(loopNumber, "CV_Out", 0.0, &writes);
    sp = 35.0;
    Run(10.0);
    std::size_t writesWhileSuspended = 0;
    host.LastWritten(loopNumber, "CV_Out", 0.0, &writesWhileSuspended);
    EXPECT_EQ(writesWhileSuspended, writes);
    EXPECT_NEAR(plant.Pv(), 45.0, 0.5);

    // Resumed: re-initialised by a Reset in the same pass, then control
    // takes the plant to the setpoint.
    log.Mark();
    EXPECT_TRUE(loop->Command(CommandSuspendToggle, 0));
    Run(2.0);
    lines = log.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text.rfind("QVL-LoopID[7]: 'Quorvel' CV/MV calculation - ENABLED (Starting CV was: ", 0), 0u);
    EXPECT_TRUE(Contains(lines, Info("QVL-LoopID[7]:----- Command 'Reset': 'Initialization' - Done!")));
    ExpectControlled(SetpointStep(35.0, 0.5, 60.0), 10.0);
}

// A plant of gain 2 whose PV is bound with the range its output gives
// (0..200), its setpoint with the output's (0..100): the loop must settle
// the PV it reads on the setpoint, not on the setpoint's share of its own
// range (which once held the PV at twice the setpoint while the loop's
// trend, each signal drawn on its own range, showed it on the setpoint).
TEST_F(ClosedLoop, SettlesThePvItReadsOnTheSetpointWhateverTheirRanges)
{
    plant = FirstOrderPlant{2.0, 5.0, 1.0, sampleMs / 1000.0, 60.0};
    cv = 30.0;
    sp = 60.0;
    lowest = highest = 60.0;
    loop = &AddTunedProbe(loopNumber);
    loop->m_simulationMode = false;
    loop->SetSignalRange("PV_In", 0.0, 200.0, 0.0, 200.0);
    for (MPCParameters* tuning : {&loop->MPC, &loop->MPC_Temp})
        tuning->model[MPCParameters::cvModel].deltapv = 20.0; // 10 % of the output moves the PV by 20
    loop->Start();
    ticks.WaitUntilParked(1);
    Run(10.0);
    qvl = true;
    Run(5.0);

    ExpectControlled(SetpointStep(50.0, 0.5, 60.0), 10.0);
    EXPECT_NEAR(plant.Pv(), 50.0, 0.5);
    EXPECT_NEAR(cv, 25.0, 0.5) << "the plant's gain of 2";
}
