#pragma once

#include "NodePlant.h"
#include "UaPlant.h"
#include "WiredGroups.h"

// The wired groups on a first-order-plus-dead-time plant on an OPC UA
// server: behind the in-process open62541 server (UaPlant) or on the
// node-opcua peer (NodePlant).
template <class Plant>
class WiredUaPlant : public WiredGroups
{
protected:
    WiredUaPlant()
    {
        Wire(plant_.Record(),
             [this](const char* role, bool)
             {
                 return Item{wxString::Format("ns=%u;s=%s", unsigned(plant_.Namespace()), plant_.NodeName(role)),
                             UaTypeIndexOf(role)};
             });
    }
    ~WiredUaPlant() override { StopWorkers(); }

    void StepPlant() override { plant_.Step(); }
    double PlantPv() const override { return plant_.Pv(); }

    Plant plant_;
};

using WiredPlant = WiredUaPlant<UaPlant>;
using WiredNodePlant = WiredUaPlant<NodePlant>;
