#pragma once

#include "SimTestSupport.h"
#include "WiredGroups.h"

#include <memory>

// The wired groups on loop 1 of the program's simulator (server type SIM),
// whose thread runs one tick per scan on a manual clock. The simulated process
// is made first order with a dead time and a measured disturbance on Ext1,
// and settled at an output of 40 before the workers start.
class WiredSimulator : public WiredGroups
{
protected:
    WiredSimulator();
    ~WiredSimulator() override;

    void StepPlant() override { simClock_->Tick(scanRateMs); }
    double PlantPv() const override;
    double PlantCv() const;
    // The simulator's Ext1 signal from now on.
    void SetExt1(double value);
    bool QvlMode() const;

    std::shared_ptr<ManualSimClock> simClock_ = std::make_shared<ManualSimClock>();
    InstalledSimulator simulator_{1, simClock_};
};
