/*
 * Receives an OPC DA server's callbacks and hands their contents to the group behind the sink.
 * Data changes, finished reads and finished writes go through dispatch, which takes the sink's
 * lock, then the group's, and turns a caught exception into a log line and E_FAIL. The handlers
 * look up the transaction by its id, fill it through store or item by item, and only then mark it
 * completed. The cancel notice is merely printed.
 */
#include "connectivity/opcda/CAsyncDataCallback.h"

#include "connectivity/opcda/COPCGroup.h"
#include "connectivity/opcda/OPCException.h"
#include "core/Logger.h"

#include <cstdio>

namespace {

// Runs one callback's work; an exception must not travel back into the
// server, so it is logged and answered with E_FAIL.
template <class Work>
HRESULT Guarded(Work work)
{
    try {
        return work();
    } catch (const OPCException& failure) {
        Logger::Instance().Log(wxString(failure.reasonString()), 2);
    } catch (const std::exception& failure) {
        Logger::Instance().Log(wxString::FromUTF8(failure.what()), 2);
    }
    return E_FAIL;
}

} // namespace

CAsyncDataCallback::CAsyncDataCallback(COPCGroup& group) : group_(&group) {}

HRESULT CAsyncDataCallback::QueryInterface(const IID& iid, void** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (iid != IUnknown::iid && iid != IOPCDataCallback::iid)
        return E_NOINTERFACE;
    *out = static_cast<IOPCDataCallback*>(this);
    // The caller gets a reference of its own and has to give it back with Release.
    AddRef();
    return S_OK;
}

ULONG CAsyncDataCallback::AddRef()
{
    return references_.Add();
}

ULONG CAsyncDataCallback::Release()
{
    // The count is kept in a local because the members are gone after the delete.
    const ULONG left = references_.Remove();
    if (left == 0)
        delete this;
    return left;
}

void CAsyncDataCallback::detach()
{
    // Callbacks take this lock first and the group's second, so detach must not be called with the
    // group's lock held, nor from inside a callback, whose thread already holds this non-recursive
    // mutex.
    std::lock_guard lock(mutex_);
    group_ = nullptr;
}

// For each reported item: the group's item of that client handle; an entry
// with data is updated, any other gets new data (the error alone when the
// item failed).
void CAsyncDataCallback::store(COPCGroup& group, OPCItemDataMap& target, const Reported& reported) const
{
    // The client handles set the number of entries; a shorter list is filled up with defaults.
    // With three handles and two qualities the third item gets OPC_QUALITY_BAD, while a missing
    // error counts as S_OK.
    const std::size_t count = reported.clientItems.size();
    for (std::size_t i = 0; i < count; ++i) {
        const OPCHANDLE handle = reported.clientItems[i];
        // Null when the group does not know the handle; the data is stored under the handle all
        // the same.
        COPCItem* item = group.findItemLocked(handle);
        Variant value = i < reported.values.size() ? reported.values[i] : Variant();
        // As in synchronous reads: the undefined code 15 carries a 64-bit unsigned value.
        if (value.Type() == 15)
            value.ChangeTypeCode(VT_UI8);
        const WORD quality = i < reported.qualities.size() ? reported.qualities[i] : OPC_QUALITY_BAD;
        const FILETIME timeStamp = i < reported.timeStamps.size() ? reported.timeStamps[i] : FILETIME();
        const HRESULT error = i < reported.errors.size() ? reported.errors[i] : S_OK;
        // Indexing creates an empty slot for a new handle, so a handle reported twice in one
        // callback updates the entry made the first time.
        std::unique_ptr<OPCItemData>& entry = target[handle];
        if (entry)
            entry->set(value, quality, timeStamp, error);
        else if (FAILED(error))
            entry = std::make_unique<OPCItemData>(item, error);
        else
            entry = std::make_unique<OPCItemData>(item, value, quality, timeStamp, error);
    }
}

template <class Work>
HRESULT CAsyncDataCallback::dispatch(Work work)
{
    // Held until the work is done, which is what makes detach wait and keeps the group alive
    // meanwhile.
    std::lock_guard sinkLock(mutex_);
    if (!group_)
        return S_OK;
    COPCGroup& group = *group_;
    return Guarded([&] {
        // Taken inside the guarded work, so an exception releases the group before the failure is
        // logged. The lock is recursive: the work may call group methods that lock again.
        std::lock_guard groupLock(group.lock());
        return work(group);
    });
}

HRESULT CAsyncDataCallback::OnDataChange(DWORD transactionId, OPCHANDLE, HRESULT, HRESULT,
                                         const std::vector<OPCHANDLE>& clientItems, const std::vector<Variant>& values,
                                         const std::vector<WORD>& qualities, const std::vector<FILETIME>& timeStamps,
                                         const std::vector<HRESULT>& errors)
{
    // Holds references to the server's lists only; that suffices because dispatch runs the work
    // before it returns.
    const Reported reported{clientItems, values, qualities, timeStamps, errors};
    return dispatch([&](COPCGroup& group) {
        // Id 0 marks a subscription change; any other id belongs to a refresh.
        if (transactionId == 0) {
            DataChangeReceiver* receiver = group.receiverLocked();
            if (!receiver)
                return S_OK;
            OPCItemDataMap changes;
            store(group, changes, reported);
            // The receiver runs on the server's thread under both locks, and the map lasts only
            // for this call. It must not call disableAsync from here, nor wait for a thread that
            // needs the group.
            receiver->valuesChanged(group, changes);
            return S_OK;
        }
        CTransaction* transaction = group.findTransactionLocked(transactionId);
        if (!transaction)
            throw OPCException(L"CAsyncDataCallback::OnDataChange: FAILED to lookup transaction ID in map");
        // Data goes in before the completion mark, so a completed transaction is already filled.
        store(group, transaction->itemData(), reported);
        transaction->markCompleted();
        return S_OK;
    });
}

HRESULT CAsyncDataCallback::OnReadComplete(DWORD transactionId, OPCHANDLE, HRESULT, HRESULT,
                                           const std::vector<OPCHANDLE>& clientItems,
                                           const std::vector<Variant>& values, const std::vector<WORD>& qualities,
                                           const std::vector<FILETIME>& timeStamps,
                                           const std::vector<HRESULT>& errors)
{
    const Reported reported{clientItems, values, qualities, timeStamps, errors};
    return dispatch([&](COPCGroup& group) {
        // The requester may have removed the transaction before the answer came; unlike in
        // OnDataChange, that is not logged as a failure.
        CTransaction* transaction = group.findTransactionLocked(transactionId);
        if (!transaction)
            return S_FALSE;
        store(group, transaction->itemData(), reported);
        transaction->markCompleted();
        return S_OK;
    });
}

HRESULT CAsyncDataCallback::OnWriteComplete(DWORD transactionId, OPCHANDLE, HRESULT,
                                            const std::vector<OPCHANDLE>& clientItems,
                                            const std::vector<HRESULT>& errors)
{
    return dispatch([&](COPCGroup& group) {
        CTransaction* transaction = group.findTransactionLocked(transactionId);
        if (!transaction)
            return S_OK;
        // The requester learns each item's outcome from the transaction.
        for (std::size_t i = 0; i < clientItems.size() && i < errors.size(); ++i) {
            COPCItem* item = group.findItemLocked(clientItems[i]);
            // Handles that the group or this transaction does not hold are passed over.
            if (item && transaction->itemData().count(clientItems[i]))
                transaction->setItemError(item, errors[i]);
        }
        transaction->markCompleted();
        return S_OK;
    });
}

HRESULT CAsyncDataCallback::OnCancelComplete(DWORD transactionId, OPCHANDLE clientGroup)
{
    // Takes no lock and looks up no transaction: cancelRefresh has removed it before asking the
    // server to cancel.
    std::printf("OnCancelComplete: transactionID=%ld groupHandle=%ld\n", static_cast<long>(transactionId),
                static_cast<long>(clientGroup));
    std::fflush(stdout);
    return S_OK;
}
