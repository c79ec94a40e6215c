#pragma once

#include "UaPlant.h"
#include "WiredGroups.h"

// The wired groups on the first-order-plus-dead-time plant behind the
// in-process OPC UA server.
class WiredPlant : public WiredGroups
{
protected:
    WiredPlant();
    ~WiredPlant() override;

    void StepPlant() override { plant_.Step(); }
    double PlantPv() const override { return plant_.Pv(); }

    UaPlant plant_;
};
