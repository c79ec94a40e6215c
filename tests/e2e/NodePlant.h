#pragma once

#include "NodeOpcuaPeer.h"
#include "PlantControlSystem.h"

#include "connectivity/ServerData.h"

#include <open62541/client.h>

#include <memory>
#include <string>

// One plant loop on the node-opcua test peer: a PlantControlSystem whose
// variables "LP<n>.<role>" the peer holds, read and written by a plain
// open62541 client of the plant's own, as a plant controller that is a client
// of its site's server would. The plant moves only by Step().
class NodePlant
{
public:
    using Mode = PlantMode;

    explicit NodePlant(const FopdtSettings& settings = {}, int loop = 1, double cv = 40.0, double ext1 = 0.0);
    ~NodePlant();
    NodePlant(const NodePlant&) = delete;
    NodePlant& operator=(const NodePlant&) = delete;

    // The server as the connection dialog leaves it: anonymous, the server's
    // certificate kept.
    ServerData Record() const;
    UA_UInt16 Namespace() const { return peer_.Namespace(); }
    std::string NodeName(const std::string& role) const;
    // The account the peer takes on a Username/password logon.
    const std::string& User() const { return peer_.User(); }
    const std::string& Password() const { return peer_.Password(); }

    void Step();
    void SetExt1(double value) { plant_.SetExt1(value); }

    double Pv() const { return plant_.Pv(); }
    double AppliedCv() const { return plant_.AppliedCv(); }
    Mode CurrentMode() const { return plant_.Mode(); }
    const FopdtProcess& Process() const { return plant_.Process(); }

private:
    class ClientVariables;

    const int loop_;
    NodeOpcuaPeer peer_;
    std::unique_ptr<ClientVariables> variables_;
    PlantControlSystem plant_;
};
