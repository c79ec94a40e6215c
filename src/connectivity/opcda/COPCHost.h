#pragma once

#include "platform/com/Guid.h"

#include <memory>
#include <string>
#include <vector>

class COPCServer;

// A computer with OPC DA servers: the servers it lists under a component
// category, class-id lookup by ProgID, and connecting a server. Failures to
// reach the computer or create an object there are posted to the action log
// ("OPC-ERROR"). Used on one thread, after InitCom on it.
class COPCHost
{
public:
    virtual ~COPCHost() = default;

    // Appends the servers registered under the category, ProgID and class id
    // at the same index; false when the list cannot be had or read whole.
    virtual bool listServers(const CATID& categoryId, std::vector<std::wstring>& progIds,
                             std::vector<CLSID>& classIds) = 0;
    // The class id of a ProgID; the null id when it cannot be found.
    virtual CLSID classIdOf(const std::wstring& progId) = 0;
    // A connected server, or null when it cannot be reached. OPCException
    // when the server lacks browsing or item properties.
    virtual std::unique_ptr<COPCServer> openServer(const CLSID& classId) = 0;
    virtual std::unique_ptr<COPCServer> openServer(const std::wstring& progId) = 0;
};

// This computer.
class CLocalHost : public COPCHost
{
public:
    bool listServers(const CATID& categoryId, std::vector<std::wstring>& progIds,
                     std::vector<CLSID>& classIds) override;
    // Always the null id: local servers are opened by class id or ProgID directly.
    CLSID classIdOf(const std::wstring& progId) override;
    std::unique_ptr<COPCServer> openServer(const CLSID& classId) override;
    std::unique_ptr<COPCServer> openServer(const std::wstring& progId) override;
};

// A named computer, reached over the network.
class CRemoteHost : public COPCHost
{
public:
    explicit CRemoteHost(std::wstring hostName) : hostName_(std::move(hostName)) {}

    bool listServers(const CATID& categoryId, std::vector<std::wstring>& progIds,
                     std::vector<CLSID>& classIds) override;
    CLSID classIdOf(const std::wstring& progId) override;
    std::unique_ptr<COPCServer> openServer(const CLSID& classId) override;
    // A ProgID beginning with "{" is read as a class id text; any other one is
    // looked up in the computer's registry.
    std::unique_ptr<COPCServer> openServer(const std::wstring& progId) override;

    const std::wstring& getHostName() const { return hostName_; }

    // The class id kept for a ProgID in a computer's registry; the null id
    // when the computer or the key cannot be reached; OPCException when the
    // key's value cannot be read.
    static CLSID GetCLSIDFromRemoteRegistry(const std::wstring& hostName, const std::wstring& progId);

private:
    std::wstring hostName_;
};

// This computer for an empty name, "localhost" or "127.0.0.1" (exactly so
// written), else the named computer.
std::unique_ptr<COPCHost> hostForName(const std::wstring& hostName);
