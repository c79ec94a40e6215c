#pragma once

#include "FopdtProcess.h"
#include "PlantVariables.h"

#include <string>

enum class PlantMode
{
    Man,
    Pid,
    Qvl
};

// The process of a FopdtProcess and the plant control system around it, as a
// loop of this program sees them on an OPC UA server. Each step does what the
// plant's control system does in a scan:
// - a mode request written true switches to that mode and is cleared, so that
//   the next request is seen again; "SP_Req" sets the setpoint when written;
// - in QVL mode the applied output is "CV_Out" clamped to 0..100; in MAN and
//   PID mode the output stays where it is (the operator's value);
// - the process advances one step; "PV_In", "CV_In" (the applied output),
//   "SP_In", the mode indications, "Ext1_In" and "Case_ID" (the operating
//   case, 0 unless set) are published;
// - "WD_In" counts up by one (0..1000, then 0 again), the plant's heartbeat
//   that the loop's watchdog watches; the loop's last "WD_Out" is recorded.
// Not thread-safe: its owner serialises the calls.
class PlantControlSystem
{
public:
    PlantControlSystem(const FopdtSettings& settings, double cv, double ext1);

    // Writes every variable as a freshly started plant shows it: the limits,
    // the outputs where the plant is (a loop that writes nothing leaves the
    // plant alone) and the published inputs.
    void Initialise(PlantVariables& variables);
    // One scan; without variables (the server is away) the process runs on
    // with nothing taken or published.
    void Step(PlantVariables* variables);

    void SetExt1(double value) { ext1_ = value; }
    void SetCaseId(int caseId) { caseId_ = caseId; }
    void SetSetpoint(double value) { setpoint_ = value; }
    void SetMode(PlantMode mode) { mode_ = mode; }
    void SetManualCv(double cv);
    // The output set and the process settled there, as after a long while.
    void SettleAt(double cv);

    double Pv() const { return process_.Pv(); }
    double AppliedCv() const { return cv_; }
    double Setpoint() const { return setpoint_; }
    PlantMode Mode() const { return mode_; }
    int Watchdog() const { return watchdog_; }
    int LastWatchdogOut() const { return lastWatchdogOut_; }
    // The CV_Out the server held at the last step: what the plant applies
    // in QVL mode.
    double LastCvOut() const { return lastCvOut_; }
    long Steps() const { return steps_; }
    const FopdtProcess& Process() const { return process_; }

    // Re-publishes the inputs, e.g. after a change of how they read.
    void Publish(PlantVariables& variables) const;

private:
    void TakeRequests(PlantVariables& variables);

    FopdtProcess process_;
    double cv_;
    double ext1_;
    int caseId_ = 0;
    double setpoint_;
    double lastSetpointRequest_;
    PlantMode mode_ = PlantMode::Man;
    int watchdog_ = 0;
    int lastWatchdogOut_ = 0;
    double lastCvOut_ = 0.0;
    long steps_ = 0;
};
