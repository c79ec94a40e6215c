/*
 * Collects the results of one asynchronous request by client handle and announces when they are
 * complete. The constructors fix which items have entries; the setters only fill those, and
 * markCompleted comes last.
 */
#include "connectivity/opcda/CTransaction.h"

#include "connectivity/opcda/COPCItem.h"
#include "connectivity/opcda/OPCException.h"

CTransaction::CTransaction(DWORD id, CompletionReceiver* receiver) : id_(id), receiver_(receiver) {}

CTransaction::CTransaction(DWORD id, const std::vector<COPCItem*>& items, CompletionReceiver* receiver)
    : id_(id), receiver_(receiver)
{
    for (COPCItem* item : items)
        items_.emplace(item->getClientHandle(), nullptr);
}

CTransaction::CTransaction(DWORD id, const OPCItemDataMap& groupItems, CompletionReceiver* receiver)
    : id_(id), receiver_(receiver), items_(CopyItemDataMap(groupItems))
{
}

void CTransaction::setItemValue(COPCItem* item, const Variant& value, WORD quality, const FILETIME& timeStamp,
                                HRESULT error)
{
    const auto entry = items_.find(item->getClientHandle());
    if (entry == items_.end())
        throw OPCException(L"CTransaction::setItemValue: FAILED to find OPC item in OPC data map");
    if (entry->second)
        entry->second->set(value, quality, timeStamp, error);
    else
        entry->second = std::make_unique<OPCItemData>(item, value, quality, timeStamp, error);
}

void CTransaction::setItemError(COPCItem* item, HRESULT error)
{
    const auto entry = items_.find(item->getClientHandle());
    if (entry == items_.end())
        throw OPCException(L"CTransaction::setItemError: FAILED to find OPC item in OPC data map");
    // Existing data keeps its value, quality and time stamp, and only the error changes.
    if (entry->second)
        entry->second->error = error;
    else
        entry->second = std::make_unique<OPCItemData>(item, error);
}

const OPCItemData* CTransaction::findItemData(const COPCItem* item) const
{
    const auto entry = items_.find(item->getClientHandle());
    return entry == items_.end() ? nullptr : entry->second.get();
}

void CTransaction::markCompleted()
{
    // The release store pairs with the acquire load in isCompleted, so a thread that sees true
    // also sees the results written before. The flag is set before the receiver is told, so it
    // already finds the transaction completed.
    completed_.store(true, std::memory_order_release);
    if (receiver_)
        receiver_->requestCompleted(*this);
}
