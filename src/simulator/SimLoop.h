#pragma once

#include "simulator/PIDControl.h"
#include "simulator/SimLoopConfig.h"
#include "simulator/SimProcess.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

// The random source of the noise: each call gives the next non-negative value.
using SimRandom = std::function<std::uint32_t()>;

// One simulated loop: its loop-file configuration, the active copy the
// simulator thread works with, its signal values, mode and change flags, and
// its process model and PID controller.
//
// Locks: signalLock guards pv, sp, cv and ext. configLock guards everything
// else that the simulator thread and other threads share (active
// configuration, modes, flags, watchdog, the model and the controller). Whoever
// needs both takes configLock first; the simulator thread never holds both.
class SimLoop
{
public:
    SimLoop(std::int32_t number, std::string name);

    // Copies the file configuration into the active one and derives the PID action.
    void ApplyConfig();
    // Copies the active configuration back for saving (the ranges stay).
    void RetrieveConfig();

    // Loop file (SimLoopFile.cpp).
    void SetDefaults();
    bool ValidateConfig(std::int32_t maxNumber) const;
    bool ReadConfig(std::int32_t maxNumber);
    // The system's reason of a failed write goes to `error` when one is passed.
    bool WriteConfig(std::int32_t maxNumber, std::error_code* error = nullptr) const;
    // Says in the log and the action log that the loop file was not written:
    // `firstSentence`, then the file and the reason.
    void ReportNotWritten(const std::string& firstSentence, const std::error_code& error) const;
    // "SIM_ID_%02i" of the configuration's loop number: the loop identifier and file stem.
    std::string Identifier() const;
    // The loop file in the "Simulation" folder; empty when that folder is not registered.
    std::filesystem::path FilePath() const;

    // One pass of the simulator thread at time `now` (ms).
    void Pass(std::int64_t now, std::int32_t watchdogRateMs, const SimRandom& random);

    SimLoopConfig config;  // the copy read from and written to the loop file
    bool modified = false;
    bool firstPass = true;
    const std::int32_t number;
    const std::string name;

    SimLoopConfig active;  // the copy the simulator thread runs with
    std::array<bool, kSimExtCount> extApplied{};
    std::int32_t previousType = -1;

    std::int64_t nextStepTime = 0;
    std::int64_t nextWatchdogTime = 0;
    std::int64_t nextPidTime = 0;

    bool manMode = true;
    bool pidMode = false;
    bool qvlMode = false;

    double pv = 0.0;
    double sp = 0.0;
    double cv = 0.0;
    std::array<double, kSimExtCount> ext{};

    std::int32_t watchdog = 0;  // 0..1000
    std::int32_t lastWdOut = 0;
    std::int32_t pidAction = PIDControl::kDirect;

    bool configChanged = false;
    std::array<bool, kSimExtCount> extChanged{};
    bool pidChanged = false;
    bool modeChanged = false;
    bool resetRequested = false;

    std::unique_ptr<PIDControl> pid = std::make_unique<PIDControl>();
    std::unique_ptr<SimProcess> process = std::make_unique<SimProcess>();

    mutable std::mutex signalLock;
    mutable std::mutex configLock;

private:
    void SetUpModel();
    void SaveAfterChange(std::int64_t now, double cv);
    void StepModel(double& pv, double& sp, double& cv, const std::array<double, kSimExtCount>& ext,
                   const SimRandom& random);
};
