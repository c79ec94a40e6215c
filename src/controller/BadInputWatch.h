#pragma once

#include "controller/LoopTypes.h"

#include <array>

// A reading of bad quality leaves the last good value in the value store, so
// a loop that went by the value alone would go on controlling on a PV that no
// longer moves. This counts, for every input the control step relies on (the
// PV and each Ext input whose model is enabled), the communication checks in
// a row that found it reading bad, and gives the input up once that has
// lasted as long as a standing heartbeat takes to count as lost.

// Qualities as the value store keeps them: 100 good, 50 uncertain, 0 bad.
// An uncertain reading is still a reading of the plant.
inline constexpr int uncertainQuality = 50;
inline bool IsBadQuality(int quality) { return quality < uncertainQuality; }

// Whether the control step relies on a signal: always on the PV, on an Ext
// input only while its model is enabled. Every other signal is not watched.
bool IsWatchedInput(SignalIndex index, const std::array<bool, 5>& extEnabled);

class BadInputWatch
{
public:
    enum class Change
    {
        none,
        givenUp,    // bad for `reloadCount` checks in a row: control must stop
        goodAgain,  // a given-up input reads good again
        noLongerUsed, // a given-up input is no longer relied on (its model was disabled)
    };

    // One communication check of one input.
    Change Check(SignalIndex index, bool used, bool readsBad, int reloadCount);
    // The first input given up, in signal order; -1 while none is.
    int FirstGivenUp() const;

private:
    std::array<int, signalCount> badChecks_{};
    std::array<bool, signalCount> givenUp_{};
};
