#pragma once

#include "simulator/SimProcess.h"

#include <array>
#include <cstdint>
#include <string>

// The five model values of one channel of the simulated process.
struct SimChannelParams
{
    double gain = 1.0;
    double deadTime = 5.0;  // seconds
    double tau = 5.0;       // seconds
    double naturalFreq = 0.1;
    double damping = 0.85;

    bool operator==(const SimChannelParams&) const = default;
};

// One measured-disturbance channel: its signal and its path into PV.
struct SimExtConfig : SimChannelParams
{
    std::string desc;
    std::string unit;
    double max = 100.0;
    double min = 0.0;

    bool operator==(const SimExtConfig&) const = default;
};

// The configuration of one simulated loop, as its loop file holds it. Texts are
// UTF-8.
struct SimLoopConfig
{
    std::int32_t number = 0;
    std::string description;
    double updateRate = 0.2;  // seconds
    bool firstPass = true;
    std::int32_t processType = kSimFirstOrder;
    double qvlCvMax = 100.0;
    double qvlCvMin = 0.0;
    std::int32_t caseId = 0;
    std::array<bool, kSimExtCount> extEnabled{};

    std::string pvDesc;
    std::string pvUnit;
    double pvMax = 100.0;
    double pvMin = 0.0;
    SimChannelParams main;

    std::string spDesc;
    std::string spUnit;
    double spMax = 100.0;
    double spMin = 0.0;

    std::string cvDesc;
    std::string cvUnit;
    double cvMax = 100.0;
    double cvMin = 0.0;

    std::array<SimExtConfig, kSimExtCount> ext;

    double noise = 0.0;  // percent of the PV range
    bool spTracking = true;

    double pidUpdateRate = 0.3;  // seconds
    double pidP = 0.8;
    double pidI = 0.1;
    double pidD = 0.0;

    // Carried through reading and writing; nothing else uses them.
    bool cascade = false;
    std::int32_t cvX = 1;
    std::int32_t cvXType = 0;
    double cvXGain = 1.0;
    double cvXDeadTime = 5.0;
    double cvXTau = 5.0;
    double cvXNaturalFreq = 0.1;
    double cvXDamping = 0.85;

    // max - min of each signal, computed when the file is read; not stored in it.
    double pvRange = 100.0;
    double spRange = 100.0;
    double cvRange = 100.0;
    std::array<double, kSimExtCount> extRange{100.0, 100.0, 100.0, 100.0, 100.0};

    void ComputeRanges();
    bool operator==(const SimLoopConfig&) const = default;
};

// The editable settings of one simulated loop, exchanged with the simulator's
// property page and its setup report.
struct SimExtSettings : SimChannelParams
{
    bool enabled = false;
};

struct SimLoopSettings
{
    std::int32_t number = 0;
    std::string name;
    std::string description;
    double updateRate = 0.0;
    std::int32_t processType = 0;
    double noise = 0.0;
    bool spTracking = false;
    double qvlCvMin = 0.0;
    double qvlCvMax = 0.0;
    std::int32_t caseId = 0;
    SimChannelParams main;
    std::array<SimExtSettings, kSimExtCount> ext;
    double pidUpdateRate = 0.0;
    double pidP = 0.0;
    double pidI = 0.0;
    double pidD = 0.0;
    bool pidChanged = false;    // one of the four PID values was edited
    bool setupChanged = false;  // any other setting was edited
};

// A simulated loop's signal values; SetDisturbances reads only ext.
struct SimLoopValues
{
    double pv = 0.0;
    double sp = 0.0;
    double cv = 0.0;
    std::array<double, kSimExtCount> ext{};
};
