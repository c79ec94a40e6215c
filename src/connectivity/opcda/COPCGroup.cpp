/*
 * Manages one OPC DA group on a server: its items, synchronous reads, asynchronous requests and
 * the subscription to callbacks. The constructor adds the group and collects its interfaces; the
 * other methods check for the interface they need. An asynchronous request is registered as a
 * transaction before the server is asked, and the sink later finds it by id and fills it from the
 * server's thread. Item data, transactions and the receiver are therefore touched under the mutex,
 * while calls to the server are made without it. enableAsync must come before callbacks can
 * arrive, and disableAsync or the destructor cuts the sink off.
 */
#include "connectivity/opcda/COPCGroup.h"

#include "connectivity/opcda/CAsyncDataCallback.h"
#include "connectivity/opcda/COPCItem.h"
#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcda/OPCException.h"

#include <algorithm>

COPCGroup::COPCGroup(COPCServer& server, std::wstring name, bool active, DWORD requestedRate, DWORD& revisedRate,
                     float deadband)
    : server_(server), name_(std::move(name))
{
    void* raw = nullptr;
    const HRESULT added = server_.getServerInterface()->AddGroup(name_, active ? 1 : 0, requestedRate, 0, nullptr,
                                                                 &deadband, 0, &serverGroupHandle_, &revisedRate,
                                                                 IOPCGroupStateMgt::iid, &raw);
    if (FAILED(added)) {
        // With this bit set all interface pointers stay null and the destructor has no group to
        // remove from the server.
        creationStatus_ = AddGroupFailed;
        return;
    }
    // AddGroup hands over the pointer with a reference already counted, so it is adopted and not
    // counted again.
    groupState_ = ComPtr<IOPCGroupStateMgt>::Adopt(static_cast<IOPCGroupStateMgt*>(raw));
    // A missing interface does not stop construction; the bits add up, so a group without
    // synchronous reads and item management has status 2 + 8 = 10.
    if (FAILED(QueryInterfaceFor(groupState_.Get(), syncIO_)))
        creationStatus_ |= NoSyncIO;
    if (FAILED(QueryInterfaceFor(groupState_.Get(), asyncIO_)))
        creationStatus_ |= NoAsyncIO;
    if (FAILED(QueryInterfaceFor(groupState_.Get(), itemMgt_)))
        creationStatus_ |= NoItemMgt;
}

COPCGroup::~COPCGroup()
{
    if (!(creationStatus_ & AddGroupFailed))
        server_.getServerInterface()->RemoveGroup(serverGroupHandle_, 0);
    // A server that still holds the sink must find no group behind it.
    if (sink_)
        sink_->detach();
    // Locked only after detach: a callback in progress holds the sink's lock and may be waiting
    // for this one, so the other order could deadlock.
    std::lock_guard lock(mutex_);
    transactions_.clear();
    itemData_.clear();
    sink_.Reset();
    connectionPoint_.Reset();
    itemMgt_.Reset();
    asyncIO_.Reset();
    syncIO_.Reset();
    groupState_.Reset();
}

DWORD COPCGroup::nextId(DWORD& counter)
{
    // 0 means "no transaction" to a server; skip it when the counter wraps.
    if (++counter == 0)
        ++counter;
    // The first id is 1, and 4294967295 is followed by 1 again. The counters are shared, so
    // callers hold the mutex.
    return counter;
}

OPCHANDLE COPCGroup::nextClientHandle()
{
    std::lock_guard lock(mutex_);
    return nextId(nextClientHandle_);
}

unsigned COPCGroup::addItems(const std::vector<std::wstring>& itemIds, std::vector<std::unique_ptr<COPCItem>>& items,
                             std::vector<HRESULT>& errors, bool active)
{
    const std::size_t count = itemIds.size();
    // Both lists get one slot per id before anything can fail, so after an exception the caller
    // still finds `items` with a null for each id.
    items.clear();
    items.resize(count);
    errors.assign(count, S_OK);
    if (!itemMgt_)
        throw OPCException(L"COPCGroup::addItems: FAILED to add items");

    std::vector<OPCITEMDEF> definitions(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The client handle is chosen before the server is asked, because the definition carries
        // it and the server's later answers name the item by it.
        items[i] = std::make_unique<COPCItem>(*this, itemIds[i], nextClientHandle());
        definitions[i].szItemID = itemIds[i];
        definitions[i].bActive = active ? 1 : 0;
        definitions[i].hClient = items[i]->getClientHandle();
        // VT_EMPTY asks for each item in the server's own data type.
        definitions[i].vtRequestedDataType = VT_EMPTY;
    }
    std::vector<OPCITEMRESULT> results;
    std::vector<HRESULT> itemErrors;
    const HRESULT added = itemMgt_->AddItems(definitions, results, itemErrors);
    // The loop below indexes both answer lists by the request's position, so an answer of another
    // length is rejected as a whole.
    if (FAILED(added) || results.size() != count || itemErrors.size() != count) {
        items.clear();
        items.resize(count);
        throw OPCException(L"COPCGroup::addItems: FAILED to add items");
    }

    unsigned refused = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // A refusal concerns one item only: if the second of three ids is refused, items holds
        // item, null, item and the result is 1.
        if (FAILED(itemErrors[i])) {
            items[i].reset();
            errors[i] = itemErrors[i];
            ++refused;
            continue;
        }
        {
            // The sink looks items up in this map from the server's thread. The entry has no value
            // yet; it makes the client handle known to findItemLocked.
            std::lock_guard lock(mutex_);
            itemData_[items[i]->getClientHandle()] = std::make_unique<OPCItemData>(items[i].get());
        }
        items[i]->setServerInfo(results[i].hServer, results[i].vtCanonicalDataType, results[i].dwAccessRights);
    }
    return refused;
}

std::unique_ptr<COPCItem> COPCGroup::addItem(const std::wstring& itemId, bool active)
{
    std::vector<std::unique_ptr<COPCItem>> items;
    std::vector<HRESULT> errors;
    // With a single id the count is 0 or 1; a failure of the whole call throws from addItems
    // itself.
    if (addItems({itemId}, items, errors, active) != 0)
        throw OPCException(L"COPCGroup::addItem: FAILED to add item");
    return std::move(items[0]);
}

std::vector<OPCHANDLE> COPCGroup::buildServerHandleList(const std::vector<COPCItem*>& items) const
{
    std::vector<OPCHANDLE> handles;
    handles.reserve(items.size());
    for (const COPCItem* item : items) {
        if (!item)
            throw OPCException(L"COPCGroup::buildServerHandleList: item is nullptr");
        handles.push_back(item->getServerHandle());
    }
    return handles;
}

HRESULT COPCGroup::readSync(const std::vector<COPCItem*>& items, OPCItemDataMap& results, OPCDATASOURCE source)
{
    // Built first, so a null item throws before the server is asked.
    const std::vector<OPCHANDLE> handles = buildServerHandleList(items);
    if (!syncIO_)
        return E_NOINTERFACE;
    std::vector<OPCITEMSTATE> states;
    std::vector<HRESULT> errors;
    const HRESULT read = syncIO_->Read(source, handles, states, errors);
    if (FAILED(read))
        return read;
    // Only positions present in all three lists are stored: three items with two states give two
    // entries.
    const std::size_t answered = std::min({items.size(), states.size(), errors.size()});
    for (std::size_t i = 0; i < answered; ++i) {
        OPCITEMSTATE& state = states[i];
        // Some servers send 64-bit unsigned values under the undefined code 15.
        if (state.vDataValue.Type() == 15)
            state.vDataValue.ChangeTypeCode(VT_UI8);
        // The key is the client handle the server sent back, the item comes from the request's
        // position. An older entry under that handle is replaced.
        results[state.hClient] = FAILED(errors[i])
                                     ? std::make_unique<OPCItemData>(items[i], errors[i])
                                     : std::make_unique<OPCItemData>(items[i], state.vDataValue, state.wQuality,
                                                                     state.ftTimeStamp, errors[i]);
    }
    return read;
}

HRESULT COPCGroup::setState(DWORD requestedRate, DWORD& revisedRate, bool active, float deadband)
{
    if (!groupState_)
        throw OPCException(L"COPCGroup::setState: FAILED to set group state");
    const BOOL activeFlag = active ? 1 : 0;
    // Null arguments leave the group's time bias, locale and client handle as they are.
    const HRESULT result =
        groupState_->SetState(&requestedRate, &revisedRate, &activeFlag, nullptr, &deadband, nullptr, nullptr);
    // Only failure codes throw. A success code other than S_OK is returned, as when the server
    // grants another rate; `revisedRate` tells which.
    if (FAILED(result))
        throw OPCException(L"COPCGroup::setState: FAILED to set group state");
    return result;
}

bool COPCGroup::enableAsync(DataChangeReceiver* receiver)
{
    if (sink_)
        throw OPCException(L"COPCGroup::enableAsync: async already enabled");
    ComPtr<IConnectionPointContainer> container;
    if (FAILED(QueryInterfaceFor(groupState_.Get(), container)))
        throw OPCException(L"COPCGroup::enableAsync: could not get IID_IConnectionPointContainer");
    if (FAILED(container->FindConnectionPoint(IOPCDataCallback::iid, connectionPoint_)) || !connectionPoint_)
        throw OPCException(L"COPCGroup::enableAsync: could not get IID_IOPCDataCallback");
    sink_ = ComPtr<CAsyncDataCallback>(new CAsyncDataCallback(*this));
    {
        // Set before Advise: the server may call back at once.
        std::lock_guard lock(mutex_);
        receiver_ = receiver;
    }
    // The cookie identifies this subscription and is needed by Unadvise.
    if (FAILED(connectionPoint_->Advise(sink_.Get(), cookie_))) {
        {
            std::lock_guard lock(mutex_);
            receiver_ = nullptr;
        }
        connectionPoint_.Reset();
        // The server may have kept a reference to the sink, so it is cut off from the group before
        // being let go. With sink_ empty again, enableAsync can be retried.
        sink_->detach();
        sink_.Reset();
        throw OPCException(L"COPCGroup::enableAsync: FAILED to set DataCallbackConnectionPoint");
    }
    return true;
}

bool COPCGroup::disableAsync()
{
    if (!sink_)
        throw OPCException(L"COPCGroup::disableAsync: async is not enabled");
    // The result is not checked: once detached below, the sink answers any late callback without
    // reaching the group.
    connectionPoint_->Unadvise(cookie_);
    connectionPoint_.Reset();
    {
        std::lock_guard lock(mutex_);
        receiver_ = nullptr;
    }
    // Called after the group's lock is released, since a running callback may need that lock
    // before detach can get the sink's.
    sink_->detach();
    sink_.Reset();
    return true;
}

bool COPCGroup::isAsyncEnabled() const
{
    return static_cast<bool>(sink_);
}

// The caller holds the mutex. The plain pointer is taken before the move empties the unique_ptr,
// and stays valid until the entry is erased.
CTransaction* COPCGroup::registerLocked(std::unique_ptr<CTransaction> transaction)
{
    // Ids come from nextId, so none is 0 (which a server reads as "no transaction").
    CTransaction* registered = transaction.get();
    transactions_[transaction->getId()] = std::move(transaction);
    return registered;
}

bool COPCGroup::removeLocked(CTransaction*& transaction)
{
    // Found by address, so that a pointer the group does not hold is never read.
    const auto found = std::find_if(transactions_.begin(), transactions_.end(),
                                    [&](const auto& entry) { return entry.second.get() == transaction; });
    if (!transaction || found == transactions_.end())
        return false;
    // Erasing deletes the transaction. Only the pointer passed in is cleared, so other copies of
    // it must not be used afterwards.
    transactions_.erase(found);
    transaction = nullptr;
    return true;
}

bool COPCGroup::removeTransaction(CTransaction*& transaction)
{
    std::lock_guard lock(mutex_);
    return removeLocked(transaction);
}

CTransaction* COPCGroup::readAsync(const std::vector<COPCItem*>& items, CompletionReceiver* completion)
{
    // A null item throws here, before a transaction is registered that nobody would remove.
    const std::vector<OPCHANDLE> handles = buildServerHandleList(items);
    // Registered before the request because the answer can arrive on the server's thread before
    // Read returns.
    CTransaction* transaction = newTransaction(items, completion);
    DWORD cancelId = 0;
    std::vector<HRESULT> errors;
    if (!asyncIO_ || FAILED(asyncIO_->Read(handles, transaction->getId(), cancelId, errors))) {
        removeTransaction(transaction);
        throw OPCException(L"COPCGroup::readAsync: async read FAILED");
    }
    // The sink may already be filling this transaction, so the cancel id and the errors are
    // written under the lock.
    std::lock_guard lock(mutex_);
    transaction->setCancelId(cancelId);
    std::size_t failed = 0;
    for (std::size_t i = 0; i < items.size() && i < errors.size(); ++i) {
        if (FAILED(errors[i])) {
            transaction->setItemError(items[i], errors[i]);
            ++failed;
        }
    }
    // When each item was refused at once, no completion callback is to be expected, so the
    // transaction is completed here. Without the test for an empty list, 0 failures out of 0 items
    // would count as that case.
    if (!items.empty() && failed == items.size())
        transaction->markCompleted();
    return transaction;
}

CTransaction* COPCGroup::refresh(OPCDATASOURCE source, CompletionReceiver* completion)
{
    CTransaction* transaction = nullptr;
    {
        std::lock_guard lock(mutex_);
        // The transaction is built from the group's item data, which must not change meanwhile,
        // hence one lock for building and registering. The results arrive through OnDataChange
        // under this id.
        transaction = registerLocked(std::make_unique<CTransaction>(nextId(nextTransactionId_), itemData_, completion));
    }
    DWORD cancelId = 0;
    if (!asyncIO_ || FAILED(asyncIO_->Refresh2(source, transaction->getId(), cancelId))) {
        removeTransaction(transaction);
        throw OPCException(L"COPCGroup::refresh: refresh FAILED");
    }
    std::lock_guard lock(mutex_);
    transaction->setCancelId(cancelId);
    return transaction;
}

bool COPCGroup::cancelRefresh(CTransaction*& transaction)
{
    DWORD cancelId = 0;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(transactions_.begin(), transactions_.end(),
                                        [&](const auto& entry) { return entry.second.get() == transaction; });
        if (!transaction || found == transactions_.end())
            return false;
        // Copied out first, because removing the transaction deletes it.
        cancelId = transaction->getCancelId();
        removeLocked(transaction);
    }
    if (!asyncIO_)
        return false;
    // Asked without the lock, so a callback the server makes meanwhile can finish. The transaction
    // is gone whatever the answer; results that still arrive find no match, which OnDataChange
    // logs and OnReadComplete answers with S_FALSE.
    const HRESULT cancelled = asyncIO_->Cancel2(cancelId);
    if (SUCCEEDED(cancelled))
        return true;
    // E_FAIL means the request can no longer be cancelled, an ordinary outcome; other failures
    // throw.
    if (cancelled == E_FAIL)
        return false;
    throw OPCException(L"COPCGroup::cancelRefresh: cancel async refresh FAILED");
}

void COPCGroup::forgetItem(OPCHANDLE clientHandle)
{
    std::lock_guard lock(mutex_);
    // From here on findItemLocked returns null for the handle, so callbacks no longer get the
    // departing item from it. An unknown handle is ignored.
    itemData_.erase(clientHandle);
}

COPCItem* COPCGroup::findItemLocked(OPCHANDLE clientHandle) const
{
    const auto found = itemData_.find(clientHandle);
    // The pointer is borrowed from the item's owner; the caller keeps the lock while using it, so
    // that forgetItem has to wait.
    return found == itemData_.end() || !found->second ? nullptr : found->second->item;
}

CTransaction* COPCGroup::findTransactionLocked(DWORD transactionId) const
{
    const auto found = transactions_.find(transactionId);
    // Id 0 finds nothing, since nextId never gives it out.
    return found == transactions_.end() ? nullptr : found->second.get();
}
