#pragma once

#include "connectivity/opcda/OPCItemData.h"

#include <atomic>
#include <vector>

class COPCGroup;
class COPCItem;
class CTransaction;

// Told when an asynchronous request has completed. Called on the server's
// callback thread (or on the requesting thread when every item failed at
// once), while the group's lock is held: it must not wait for the thread
// that owns the group.
class CompletionReceiver
{
public:
    virtual ~CompletionReceiver() = default;
    virtual void requestCompleted(CTransaction& transaction) = 0;
};

// Told about values a group's subscription delivers; `changes` is valid
// during the call only. Called like CompletionReceiver.
class DataChangeReceiver
{
public:
    virtual ~DataChangeReceiver() = default;
    virtual void valuesChanged(COPCGroup& group, const OPCItemDataMap& changes) = 0;
};

// One asynchronous request and its results by client handle. The server's
// thread fills the results and then marks the transaction completed; the
// requester reads them once `isCompleted()` holds (or its receiver was told).
class CTransaction
{
public:
    static constexpr DWORD NoCancelId = 0xFFFFFFFF;

    // Without entries.
    CTransaction(DWORD id, CompletionReceiver* receiver);
    // An entry without data per item.
    CTransaction(DWORD id, const std::vector<COPCItem*>& items, CompletionReceiver* receiver);
    // An entry of its own per entry of a group's item data.
    CTransaction(DWORD id, const OPCItemDataMap& groupItems, CompletionReceiver* receiver);

    DWORD getId() const { return id_; }
    bool isCompleted() const { return completed_.load(std::memory_order_acquire); }
    DWORD getCancelId() const { return cancelId_; }
    void setCancelId(DWORD cancelId) { cancelId_ = cancelId; }

    // Update the item's entry (in place when it has data); throw OPCException
    // when the transaction has no entry for the item.
    void setItemValue(COPCItem* item, const Variant& value, WORD quality, const FILETIME& timeStamp, HRESULT error);
    void setItemError(COPCItem* item, HRESULT error);
    // The item's entry with data, or null.
    const OPCItemData* findItemData(const COPCItem* item) const;
    const OPCItemDataMap& itemData() const { return items_; }
    OPCItemDataMap& itemData() { return items_; }

    // Sets completed and tells the receiver, when there is one.
    void markCompleted();

private:
    DWORD id_;
    CompletionReceiver* receiver_; // not owned
    std::atomic<bool> completed_{false};
    DWORD cancelId_ = NoCancelId;
    OPCItemDataMap items_;
};
