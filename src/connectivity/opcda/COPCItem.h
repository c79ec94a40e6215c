#pragma once

#include "connectivity/opcda/OPCItemData.h"

#include <memory>
#include <string>
#include <vector>

class COPCGroup;
class CTransaction;
class CompletionReceiver;

// One property that an item supports.
struct ItemPropertyDescription
{
    DWORD id = 0;
    std::wstring description;
    VARTYPE type = VT_EMPTY;
};

// One property's value; the description is the caller's (not owned) and must
// outlive the value.
class SPropertyValue
{
public:
    // Throws OPCException when the value cannot be copied.
    SPropertyValue(const ItemPropertyDescription& description, const Variant& value);
    virtual ~SPropertyValue();

    const ItemPropertyDescription& description;
    Variant value;
};

// One item of a group, added with its item id. The server's handle, the
// item's canonical type and its access rights come from the server's answer.
// The client handle, unique within the group, keys the item's entries in the
// group's and its transactions' maps. Items are made by their group, owned by
// whoever asked for them, and must be deleted before their group; deleting
// one asks the server to remove it.
class COPCItem
{
public:
    COPCItem(COPCGroup& group, std::wstring itemId, OPCHANDLE clientHandle, OPCHANDLE serverHandle = 0);
    virtual ~COPCItem();
    COPCItem(const COPCItem&) = delete;
    COPCItem& operator=(const COPCItem&) = delete;

    void setServerInfo(OPCHANDLE serverHandle, VARTYPE canonicalDataType, DWORD accessRights);

    const std::wstring& getName() const { return itemId_; }
    OPCHANDLE getClientHandle() const { return clientHandle_; }
    OPCHANDLE getServerHandle() const { return serverHandle_; }
    VARTYPE getDataType() const { return canonicalDataType_; }
    DWORD getAccessRights() const { return accessRights_; }
    COPCGroup& getGroup() const { return group_; }

    // Writes one value; true, or OPCException when the call or the item fails.
    bool writeSync(const Variant& value);
    // Reads the item; true with `data` filled when the item was read, false
    // when the server reported an error for it. OPCException when the read
    // brought no result for the item.
    bool readSync(OPCItemData& data, OPCDATASOURCE source);
    // Asynchronous requests; the transaction belongs to the group.
    CTransaction* writeAsync(const Variant& value, CompletionReceiver* completion);
    CTransaction* readAsync(CompletionReceiver* completion);

    // Appends the properties the server names for the item; OPCException on failure.
    bool getSupportedProperties(std::vector<ItemPropertyDescription>& descriptions);
    // One value per description, null where the server failed for that
    // property; OPCException when the whole call fails.
    bool getProperties(const std::vector<ItemPropertyDescription>& descriptions,
                       std::vector<std::unique_ptr<SPropertyValue>>& values);

private:
    OPCHANDLE serverHandle_;
    VARTYPE canonicalDataType_ = VT_EMPTY;
    DWORD accessRights_ = 0;
    COPCGroup& group_;
    std::wstring itemId_;
    OPCHANDLE clientHandle_;
};
