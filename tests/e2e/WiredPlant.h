#pragma once

#include "ClientHome.h"
#include "GroupTestSupport.h"
#include "SteppedCycles.h"
#include "UaPlant.h"

#include "connectivity/GroupWorkers.h"
#include "connectivity/SignalTree.h"
#include "core/Filter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

// Loop 1's input group "LP1_In" and output group "LP1_Out" in a signal tree,
// one tag per signal of a loop addressed at the plant's variable of that
// role, their workers connected to the plant on a manual clock, and the value
// store the readings are handed to. Time moves only by Scan().
class WiredPlant : public testing::Test
{
protected:
    using Ms = std::chrono::milliseconds;
    static constexpr int loopNumber = 1;
    static constexpr int scanRateMs = 100;

    WiredPlant();
    ~WiredPlant() override;

    void StartWorkers();
    void StopWorkers();
    // A plant step, one cycle of both groups, and the hand-over of the
    // readings to the value store with its filtering pass, as the signal
    // tree's panel and the store's thread do.
    void Scan();
    // The raw value of a loop signal in the store; NaN when there is none.
    double Stored(const char* role) const;

    ClientHome home_;
    UaPlant plant_;
    ManualClock clock_;
    SteppedCycles cycles_{clock_};
    ManualClock storeClock_;
    Filter store_{storeClock_};
    RecordingSink sink_;
    SignalTree tree_;
    GroupWorkers workers_;
    SignalGroupRef in_;
    SignalGroupRef out_;
};
