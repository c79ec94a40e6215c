/*
 * Wraps a connected server: reads its status, walks its address space and makes groups on it. The
 * constructor obtains the browsing and item-property interfaces once, and later calls rely on both
 * being present. The browse position is state held by the server's browsing object, so each browse
 * sets it anew before listing names.
 */
#include "connectivity/opcda/COPCServer.h"

#include "connectivity/opcda/COPCGroup.h"
#include "connectivity/opcda/OPCException.h"

COPCServer::COPCServer(IOPCServer* server) : server_(server)
{
    // Both interfaces are queried from server_, which is therefore set first. If either is
    // missing, the exception leaves and the pointers already held release their references.
    if (FAILED(QueryInterfaceFor(server_.Get(), browse_)))
        throw OPCException(L"COPCServer::COPCServer: FAILED to obtain IID_IOPCBrowseServerAddressSpace interface");
    if (FAILED(QueryInterfaceFor(server_.Get(), itemProperties_)))
        throw OPCException(L"COPCServer::COPCServer: FAILED to obtain IID_IOPCItemProperties interface");
}

// Members go in reverse order: item properties, browsing, then the server.
COPCServer::~COPCServer() = default;

bool COPCServer::queryStatus(DAServerStatus& status)
{
    OPCSERVERSTATUS answer;
    if (FAILED(server_->GetStatus(answer)))
        return false;
    status.startTime = answer.ftStartTime;
    status.currentTime = answer.ftCurrentTime;
    status.lastUpdateTime = answer.ftLastUpdateTime;
    status.serverState = answer.dwServerState;
    status.groupCount = answer.dwGroupCount;
    status.bandwidth = answer.dwBandWidth;
    status.majorVersion = answer.wMajorVersion;
    status.minorVersion = answer.wMinorVersion;
    status.buildNumber = answer.wBuildNumber;
    // Vendor text is optional; without it the caller's vendorInfo keeps what it had.
    if (answer.szVendorInfo)
        status.vendorInfo = *answer.szVendorInfo;
    return true;
}

DWORD COPCServer::getOrganization()
{
    OPCNAMESPACETYPE organization = OPC_NS_FLAT;
    if (FAILED(browse_->QueryOrganization(organization)))
        return OPC_NS_FLAT;
    return organization;
}

bool COPCServer::browse(const std::wstring& position, std::vector<std::wstring>& itemIds, OPCBROWSETYPE browseType,
                        const std::wstring& filter, VARTYPE dataType, DWORD accessRights)
{
    // Asked directly and not through getOrganization, which answers flat on failure and would hide
    // that the server did not reply.
    OPCNAMESPACETYPE organization = OPC_NS_FLAT;
    if (FAILED(browse_->QueryOrganization(organization)))
        return false;
    // A flat space has no branches or leaves to walk, so OPC_BRANCH, for example, ends here.
    if (organization == OPC_NS_FLAT && browseType != OPC_FLAT)
        return false;
    // Must precede the listing and GetItemID, since both work relative to the current position.
    if (FAILED(browse_->ChangeBrowsePosition(OPC_BROWSE_TO, position)))
        return false;
    ComPtr<IEnumString> names;
    if (FAILED(browse_->BrowseOPCItemIDs(browseType, filter, dataType, accessRights, names)) || !names)
        return false;
    std::wstring name;
    while (names->Next(name) == S_OK) {
        std::wstring itemId;
        // A name without a resolvable id is skipped, and the browse still succeeds.
        if (SUCCEEDED(browse_->GetItemID(name, itemId)))
            itemIds.push_back(std::move(itemId));
    }
    return true;
}

std::unique_ptr<COPCGroup> COPCServer::createGroup(const std::wstring& name, bool active, DWORD requestedRate,
                                                   DWORD& revisedRate, float deadband)
{
    return std::make_unique<COPCGroup>(*this, name, active, requestedRate, revisedRate, deadband);
}
