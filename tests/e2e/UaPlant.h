#pragma once

#include "PlantControlSystem.h"
#include "UaTestServer.h"

#include "connectivity/ServerData.h"
#include "core/Clock.h"

#include <open62541/types.h>

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One plant loop behind the in-process OPC UA server: a PlantControlSystem
// whose variables are "LP<n>.<role>" in the test namespace, one per signal of
// a loop (plantVariables).
//
// Time is the plant's own: it moves only by Step(), called by the test or by
// the stepping thread, which steps whenever an injected clock has passed the
// next step instant. The server can be stopped and brought back on the same
// address with the plant's present values while the process keeps running.
class UaPlant
{
public:
    using Mode = PlantMode;

    explicit UaPlant(const FopdtSettings& settings = {}, int loop = 1, double cv = 40.0, double ext1 = 0.0);
    ~UaPlant();
    UaPlant(const UaPlant&) = delete;
    UaPlant& operator=(const UaPlant&) = delete;

    wxString Url() const;
    UA_UInt16 Namespace() const;
    // The server as the connection dialog leaves it: anonymous, the server's
    // certificate kept (it stays the same when the server comes back).
    ServerData Record() const;
    // The account the server takes on a Username/password logon.
    std::string User() const;
    std::string Password() const;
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
    // ... or comes back with a new certificate of its own, one that no
    // client has trusted yet.
    void StartServerWithNewCertificate();
    // The certificate the server presents now (DER).
    std::vector<std::uint8_t> CertificateDer() const;
    bool ServerRunning() const;

    // From now on the role's variable reads with this status (Good again with
    // UA_STATUSCODE_GOOD); its value keeps moving.
    void SetStatus(const std::string& role, UA_StatusCode status);

    // What the operator or the plant changes on its side.
    void SetExt1(double value);
    void SetCaseId(int caseId);
    void SetSetpoint(double value);
    void SetMode(Mode mode);
    void SetManualCv(double cv);
    // The plant at another output and settled there: what a plant restarted
    // at another operating point shows.
    void SettleAt(double cv);

    double Pv() const { return Locked(&PlantControlSystem::Pv); }
    double AppliedCv() const { return Locked(&PlantControlSystem::AppliedCv); }
    double Setpoint() const { return Locked(&PlantControlSystem::Setpoint); }
    Mode CurrentMode() const { return Locked(&PlantControlSystem::Mode); }
    int Watchdog() const { return Locked(&PlantControlSystem::Watchdog); }
    int LastWatchdogOut() const { return Locked(&PlantControlSystem::LastWatchdogOut); }
    double LastCvOut() const { return Locked(&PlantControlSystem::LastCvOut); }
    long Steps() const { return Locked(&PlantControlSystem::Steps); }
    // The settings and steady state only: the process itself moves under the lock.
    const FopdtProcess& Process() const { return plant_.Process(); }

private:
    class ServerVariables;

    template <class T>
    T Locked(T (PlantControlSystem::*getter)() const) const
    {
        std::lock_guard lock(mutex_);
        return (plant_.*getter)();
    }

    enum class Start { First, Again, NewCertificate };
    void StartServerLocked(Start start);

    const int loop_;
    mutable std::mutex mutex_; // the plant, the server pointer and the statuses
    PlantControlSystem plant_;
    std::unique_ptr<UaTestServer> server_;
    std::unique_ptr<ServerVariables> variables_; // of server_, null while it is away
    unsigned short port_ = 0;
    UA_UInt16 namespace_ = 0;
    TestCertificate certificate_;
    std::map<std::string, UA_StatusCode> statuses_;

    std::promise<void> stopStepping_;
    std::thread stepper_;
};
