#pragma once

#include "ClientHome.h"
#include "GroupTestSupport.h"
#include "SteppedCycles.h"

#include "connectivity/GroupWorkers.h"
#include "connectivity/SignalTree.h"
#include "core/Filter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

// Loop 1's input group "LP1_In" and output group "LP1_Out" in a signal tree,
// one tag per signal of a loop at the address its plant gives that role, their
// workers on a manual clock, and the value store the readings are handed to.
// Time moves only by Scan(). The plant is the derived fixture's: it wires the
// groups once its plant stands and stops the workers before the plant goes.
class WiredGroups : public testing::Test
{
public:
    // The address of a role's item and the item's type on the server; the
    // type is an OPC UA built-in type index or a variant type, as the server
    // kind wants.
    struct Item
    {
        wxString address;
        int type;
    };
    using ItemOf = std::function<Item(const char* role, bool input)>;

protected:
    using Ms = std::chrono::milliseconds;
    static constexpr int loopNumber = 1;
    static constexpr int scanRateMs = 100;

    void Wire(const ServerData& server, const ItemOf& itemOf);
    void StartWorkers();
    void StopWorkers();
    // A plant step, one cycle of both groups, and the hand-over of the
    // readings to the value store with its filtering pass, as the signal
    // tree's panel and the store's thread do.
    void Scan();
    virtual void StepPlant() = 0;
    // The process value as the plant has it, whatever reached the store.
    virtual double PlantPv() const = 0;
    // The raw value of a loop signal in the store; NaN when there is none.
    double Stored(const char* role) const;

    ClientHome home_;
    ManualClock clock_;
    SteppedCycles cycles_{clock_};
    ManualClock storeClock_;
    Filter store_{storeClock_};
    RecordingSink sink_;
    SignalTree tree_;
    GroupWorkers workers_{sink_, &store_, WorkerTiming{clock_, cycles_}};
    SignalGroupRef in_;
    SignalGroupRef out_;
};
