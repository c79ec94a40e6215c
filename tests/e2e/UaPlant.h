#pragma once

#include "FopdtProcess.h"
#include "UaTestServer.h"

#include "connectivity/ServerData.h"
#include "core/Clock.h"

#include <open62541/types.h>

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// One plant loop behind the in-process OPC UA server: the process of a
// FopdtProcess and the plant control system around it, as a loop of this
// program sees them over the wire. The variables are "LP<n>.<role>" in the
// test namespace, one per signal of a loop: the inputs "PV_In", "SP_In",
// "CV_In", "Ext1_In".."Ext5_In", "Case_ID", "QVL_CV_Max", "QVL_CV_Min",
// "MAN_Ctrl", "PID_Ctrl", "QVL_Ctrl", "WD_In" and the outputs "CV_Out",
// "WD_Out", "SP_Req", "MAN_Req", "PID_Req", "QVL_Req".
//
// Each step does what the plant's control system does in a scan:
// - a mode request written true switches to that mode and is cleared, so that
//   the next request is seen again; "SP_Req" sets the setpoint when written;
// - in QVL mode the applied output is "CV_Out" clamped to 0..100; in MAN and
//   PID mode the output stays where it is (the operator's value);
// - the process advances one step; "PV_In", "CV_In" (the applied output),
//   "SP_In", the mode indications and "Ext1_In" are published;
// - "WD_In" counts up by one (0..1000, then 0 again), the plant's heartbeat
//   that the loop's watchdog watches; the loop's last "WD_Out" is recorded.
//
// Time is the plant's own: it moves only by Step(), called by the test or by
// the stepping thread, which steps whenever an injected clock has passed the
// next step instant. The server can be stopped and brought back on the same
// address with the plant's present values while the process keeps running.
class UaPlant
{
public:
    enum class Mode
    {
        Man,
        Pid,
        Qvl
    };

    explicit UaPlant(const FopdtSettings& settings = {}, int loop = 1, double cv = 40.0, double ext1 = 0.0);
    ~UaPlant();
    UaPlant(const UaPlant&) = delete;
    UaPlant& operator=(const UaPlant&) = delete;

    wxString Url() const;
    UA_UInt16 Namespace() const;
    // The server as the connection dialog leaves it: anonymous, the server's
    // certificate kept (it stays the same when the server comes back).
    ServerData Record() const;
    // "LP1.PV_In": the node's string identifier, also its browse path.
    std::string NodeName(const std::string& role) const;

    // One step of the plant's control system and process.
    void Step();
    // Whole steps covering the given seconds.
    void StepFor(double seconds);

    // Steps on `clock` (which must outlive the stepping) until stopped; the
    // thread looks at the clock every `poll` of real time.
    void StartStepping(const Clock& clock, std::chrono::milliseconds poll = std::chrono::milliseconds(1));
    void StopStepping();

    // The server goes (its clients lose the connection) and comes back on
    // the same address holding the plant's present values.
    void StopServer();
    void StartServer();
    bool ServerRunning() const;

    // From now on the role's variable reads with this status (Good again with
    // UA_STATUSCODE_GOOD); its value keeps moving.
    void SetStatus(const std::string& role, UA_StatusCode status);

    // What the operator or the plant changes on its side.
    void SetExt1(double value);
    void SetSetpoint(double value);
    void SetMode(Mode mode);
    void SetManualCv(double cv);

    double Pv() const;
    double AppliedCv() const { return Locked(cv_); }
    double Setpoint() const { return Locked(setpoint_); }
    Mode CurrentMode() const { return Locked(mode_); }
    int Watchdog() const { return Locked(watchdog_); }
    int LastWatchdogOut() const { return Locked(lastWatchdogOut_); }
    long Steps() const { return Locked(steps_); }
    const FopdtProcess& Process() const { return process_; }

private:
    template <class T>
    T Locked(const T& member) const
    {
        std::lock_guard lock(mutex_);
        return member;
    }

    void StartServerLocked(bool again);
    void PublishLocked();
    void TakeRequestsLocked();
    bool ReadScalar(const std::string& role, UA_Variant& read) const;
    bool ReadNumber(const std::string& role, double& value) const;
    bool ReadBool(const std::string& role, bool& value) const;
    void WriteDouble(const std::string& role, double value);
    void WriteBool(const std::string& role, bool value);
    void WriteInt32(const std::string& role, UA_Int32 value);
    void WriteVariant(const std::string& role, const UA_Variant& value);

    const int loop_;
    mutable std::mutex mutex_; // the plant's state and the server pointer
    FopdtProcess process_;
    std::unique_ptr<UaTestServer> server_;
    unsigned short port_ = 0;
    UA_UInt16 namespace_ = 0;
    TestCertificate certificate_;
    double cv_;
    double ext1_;
    double setpoint_;
    double lastSetpointRequest_;
    Mode mode_ = Mode::Man;
    int watchdog_ = 0;
    int lastWatchdogOut_ = 0;
    long steps_ = 0;
    std::map<std::string, UA_StatusCode> statuses_;

    std::promise<void> stopStepping_;
    std::thread stepper_;
};
