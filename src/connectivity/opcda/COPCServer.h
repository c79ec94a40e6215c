#pragma once

#include "platform/com/OpcDaInterfaces.h"

#include <memory>
#include <string>
#include <vector>

class COPCGroup;

// What a server says about itself (COPCServer::queryStatus).
struct DAServerStatus
{
    FILETIME startTime;
    FILETIME currentTime;
    FILETIME lastUpdateTime;
    DWORD serverState = 0; // OPCSERVERSTATE: 1 running ... 6 communication fault
    DWORD groupCount = 0;
    DWORD bandwidth = 0;
    WORD majorVersion = 0;
    WORD minorVersion = 0;
    WORD buildNumber = 0;
    std::wstring vendorInfo;
};

// A connected OPC DA server: its status, its address space and the groups
// made on it. Holds the server's browsing and item-property interfaces too; a
// server without either cannot be used. Used on the thread that connected it;
// owned by its creator and deleted after all of its groups.
class COPCServer
{
public:
    // Takes a reference on the server; OPCException when it lacks browsing
    // or item properties.
    explicit COPCServer(IOPCServer* server);
    virtual ~COPCServer();
    COPCServer(const COPCServer&) = delete;
    COPCServer& operator=(const COPCServer&) = delete;

    // False, with `status` unchanged, when the server does not answer.
    bool queryStatus(DAServerStatus& status);
    // OPC_NS_HIERARCHIAL (1) or OPC_NS_FLAT (2); flat when the server does not say.
    DWORD getOrganization();
    // Appends the fully qualified ids found below `position` (empty: the
    // root). False when the server fails, and for a flat server asked for
    // anything but OPC_FLAT.
    bool browse(const std::wstring& position, std::vector<std::wstring>& itemIds, OPCBROWSETYPE browseType,
                const std::wstring& filter, VARTYPE dataType, DWORD accessRights);

    // A new group (see COPCGroup); `revisedRate` receives the rate granted.
    std::unique_ptr<COPCGroup> createGroup(const std::wstring& name, bool active, DWORD requestedRate,
                                           DWORD& revisedRate, float deadband);

    IOPCServer* getServerInterface() const { return server_.Get(); }
    IOPCItemProperties* getItemPropertiesInterface() const { return itemProperties_.Get(); }

private:
    ComPtr<IOPCServer> server_;
    ComPtr<IOPCBrowseServerAddressSpace> browse_;
    ComPtr<IOPCItemProperties> itemProperties_;
};
