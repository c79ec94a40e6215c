// The object of one group on the stand-in server: state, items, synchronous
// and asynchronous I/O and the data-callback connection point.
#include "DaTestState.h"

namespace {

// Works on a record it shares with the connection that created it. The connection can remove the
// group while the client still holds this object; it then marks the record as removed and takes
// its sink. Everything in state_ and record_ is meant to be used under state_->mutex. Results of
// asynchronous calls go out through the single sink set by Advise.
class DaTestGroup final : public ComObjectBase<IOPCGroupStateMgt, IOPCSyncIO, IOPCAsyncIO2, IOPCItemMgt,
                                              IConnectionPointContainer, IConnectionPoint>
{
public:
    DaTestGroup(std::shared_ptr<DaTestState> state, std::shared_ptr<DaGroupRecord> record)
        : state_(std::move(state)), record_(std::move(record))
    {
    }

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (state_->Omits(iid))
            return E_NOINTERFACE;
        // IUnknown is answered through one fixed base, so its pointer stays the same between
        // queries. IConnectionPoint is left out on purpose of this list's users: it is reached
        // through FindConnectionPoint instead.
        if (iid == IUnknown::iid || iid == IOPCGroupStateMgt::iid)
            *out = static_cast<IOPCGroupStateMgt*>(this);
        else if (iid == IOPCSyncIO::iid)
            *out = static_cast<IOPCSyncIO*>(this);
        else if (iid == IOPCAsyncIO2::iid)
            *out = static_cast<IOPCAsyncIO2*>(this);
        else if (iid == IOPCItemMgt::iid)
            *out = static_cast<IOPCItemMgt*>(this);
        else if (iid == IConnectionPointContainer::iid)
            *out = static_cast<IConnectionPointContainer*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    // A null pointer means that setting stays as it is. Passing only revisedUpdateRate therefore
    // reads the current rate without changing anything.
    HRESULT SetState(const DWORD* requestedUpdateRate, DWORD* revisedUpdateRate, const BOOL* active, const LONG*,
                     const float* percentDeadband, const DWORD*, const OPCHANDLE* clientGroup) override
    {
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("SetState");
        if (record_->removed)
            return E_FAIL;
        // A configured revisedRate wins over the request, as in AddGroup: with 500 configured, a
        // request for 100 stores 500, and that is what the next step reports back.
        if (requestedUpdateRate)
            record_->updateRate = state_->revisedRate != 0 ? state_->revisedRate : *requestedUpdateRate;
        if (revisedUpdateRate)
            *revisedUpdateRate = record_->updateRate;
        if (active)
            record_->active = *active != 0;
        if (percentDeadband) {
            // The deadband is a percentage; 0 and 100 are both allowed.
            if (*percentDeadband < 0.0f || *percentDeadband > 100.0f)
                return E_INVALIDARG;
            record_->deadband = *percentDeadband;
        }
        if (clientGroup)
            record_->clientGroup = *clientGroup;
        return S_OK;
    }

    // Handles each item on its own and keeps results and errors in step with the input. With three
    // items of which the second is unknown, errors[1] is OPC_E_UNKNOWNITEMID, results[1] stays at
    // its defaults, the other two are added, and the answer is S_FALSE.
    HRESULT AddItems(const std::vector<OPCITEMDEF>& items, std::vector<OPCITEMRESULT>& results,
                     std::vector<HRESULT>& errors) override
    {
        std::lock_guard lock(state_->mutex);
        std::vector<std::wstring> ids;
        for (const OPCITEMDEF& item : items)
            ids.push_back(item.szItemID);
        state_->LogLocked("AddItems", ids);
        if (FAILED(state_->addItemsFailure))
            return state_->addItemsFailure;
        results.assign(items.size(), OPCITEMRESULT());
        errors.assign(items.size(), S_OK);
        bool allAdded = true;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto rejected = state_->rejectedItems.find(items[i].szItemID);
            const auto known = state_->items.find(items[i].szItemID);
            if (rejected != state_->rejectedItems.end() || known == state_->items.end()) {
                // A configured rejection comes before the lookup result, so a test can choose the
                // error even for an id the server does have.
                errors[i] = rejected != state_->rejectedItems.end() ? rejected->second : OPC_E_UNKNOWNITEMID;
                allAdded = false;
                continue;
            }
            // Numbers are used up only by accepted items and never reset here. Adding the same id
            // twice gives two members with different handles, each with its own client handle and
            // active flag.
            const OPCHANDLE handle = ++record_->nextItemHandle;
            record_->items[handle] = {items[i].szItemID, items[i].hClient, items[i].bActive != 0};
            results[i].hServer = handle;
            results[i].vtCanonicalDataType = known->second.canonicalType;
            results[i].dwAccessRights = known->second.rights;
        }
        return allAdded ? S_OK : S_FALSE;
    }

    HRESULT RemoveItems(const std::vector<OPCHANDLE>& serverHandles, std::vector<HRESULT>& errors) override
    {
        std::lock_guard lock(state_->mutex);
        // The ids have to be looked up before the loop erases the members; afterwards the log
        // would show empty names.
        state_->LogLocked("RemoveItems", IdsLocked(serverHandles));
        errors.assign(serverHandles.size(), S_OK);
        bool allRemoved = true;
        for (std::size_t i = 0; i < serverHandles.size(); ++i) {
            // Erasing nothing means the handle was unknown. A handle listed twice succeeds the
            // first time and gets OPC_E_INVALIDHANDLE the second.
            if (record_->items.erase(serverHandles[i]) == 0) {
                errors[i] = OPC_E_INVALIDHANDLE;
                allRemoved = false;
            }
        }
        return allRemoved ? S_OK : S_FALSE;
    }

    // The synchronous read. The source goes into the log but doesn't affect which values are
    // returned. An unknown handle spoils only its own entry and turns the answer into S_FALSE.
    HRESULT Read(OPCDATASOURCE source, const std::vector<OPCHANDLE>& serverHandles,
                 std::vector<OPCITEMSTATE>& itemValues, std::vector<HRESULT>& errors) override
    {
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("SyncRead", IdsLocked(serverHandles), source);
        if (FAILED(state_->readFailure))
            return state_->readFailure;
        itemValues.assign(serverHandles.size(), OPCITEMSTATE());
        errors.assign(serverHandles.size(), S_OK);
        bool allRead = true;
        for (std::size_t i = 0; i < serverHandles.size(); ++i) {
            const auto member = record_->items.find(serverHandles[i]);
            if (member == record_->items.end()) {
                errors[i] = OPC_E_INVALIDHANDLE;
                allRead = false;
                continue;
            }
            std::vector<OPCHANDLE> clientItems;
            std::vector<Variant> values;
            std::vector<WORD> qualities;
            std::vector<FILETIME> timeStamps;
            std::vector<HRESULT> itemErrors;
            // Collected one handle at a time, so slot i of the output belongs to handle i even
            // when earlier handles were invalid. Index 0 below relies on one entry coming back for
            // the one handle passed in.
            state_->CollectLocked(*record_, {serverHandles[i]}, clientItems, values, qualities, timeStamps, itemErrors);
            itemValues[i] = {clientItems[0], timeStamps[0], qualities[0], values[0]};
            errors[i] = itemErrors[0];
            allRead = allRead && SUCCEEDED(itemErrors[0]);
        }
        return allRead ? S_OK : S_FALSE;
    }

    HRESULT Write(const std::vector<OPCHANDLE>& serverHandles, const std::vector<Variant>& values,
                  std::vector<HRESULT>& errors) override
    {
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("SyncWrite", IdsLocked(serverHandles));
        if (FAILED(state_->writeFailure))
            return state_->writeFailure;
        // The asynchronous Write uses the same helper, so both kinds of write apply the same
        // checks. The lock taken above must still be held.
        return WriteLocked(serverHandles, values, errors);
    }

    // The asynchronous read. Bad handles are reported at once in errors, and only the good ones
    // are passed on for OnReadComplete. For two good handles and one bad one the client gets
    // S_FALSE now and two values later.
    HRESULT Read(const std::vector<OPCHANDLE>& serverHandles, DWORD transactionId, DWORD& cancelId,
                 std::vector<HRESULT>& errors) override
    {
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("AsyncRead", IdsLocked(serverHandles));
        if (FAILED(state_->readFailure))
            return state_->readFailure;
        if (!record_->sink)
            return CONNECT_E_NOCONNECTION;
        std::vector<OPCHANDLE> valid;
        errors.assign(serverHandles.size(), S_OK);
        for (std::size_t i = 0; i < serverHandles.size(); ++i) {
            if (!record_->items.count(serverHandles[i]))
                errors[i] = OPC_E_INVALIDHANDLE;
            else
                valid.push_back(serverHandles[i]);
        }
        // With nothing left to read, no request is created: cancelId isn't set and no completion
        // follows. An empty handle list ends here too.
        if (valid.empty())
            return S_FALSE;
        // Ties the client's transaction id to a new cancel id, which Cancel2 later uses to find
        // the delivery and to look up the transaction.
        cancelId = state_->NewRequestLocked(transactionId);
        state_->DeliverValues(record_, valid, transactionId, cancelId, &IOPCDataCallback::OnReadComplete);
        return valid.size() == serverHandles.size() ? S_OK : S_FALSE;
    }

    HRESULT Write(const std::vector<OPCHANDLE>& serverHandles, const std::vector<Variant>& values,
                  DWORD transactionId, DWORD& cancelId, std::vector<HRESULT>& errors) override
    {
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("AsyncWrite", IdsLocked(serverHandles));
        if (FAILED(state_->writeFailure))
            return state_->writeFailure;
        // Checked before anything is written, so a call refused for lack of a sink leaves the
        // items unchanged.
        if (!record_->sink)
            return CONNECT_E_NOCONNECTION;
        // Written when the request is taken; the outcome travels with the completion.
        std::vector<HRESULT> outcome;
        const HRESULT written = WriteLocked(serverHandles, values, outcome);
        std::vector<OPCHANDLE> clientItems;
        std::vector<HRESULT> itemErrors;
        errors.assign(serverHandles.size(), S_OK);
        for (std::size_t i = 0; i < serverHandles.size(); ++i) {
            const auto member = record_->items.find(serverHandles[i]);
            // Failures go back in errors right away and are left out of the completion. For
            // handles 1, 9 and 2 with 9 unknown, errors[1] is OPC_E_INVALIDHANDLE, OnWriteComplete
            // lists the client handles of 1 and 2, and the call returns S_FALSE.
            if (member == record_->items.end() || FAILED(outcome[i])) {
                errors[i] = outcome[i];
                continue;
            }
            clientItems.push_back(member->second.clientHandle);
            itemErrors.push_back(outcome[i]);
        }
        if (clientItems.empty())
            return S_FALSE;
        cancelId = state_->NewRequestLocked(transactionId);
        // Copied now, so the completion carries the client handle the group had when the request
        // was made, even if SetState changes it before delivery.
        const OPCHANDLE clientGroup = record_->clientGroup;
        // The lambdas capture by value because they can run after this call has returned and its
        // locals are gone.
        state_->Deliver(record_, cancelId, [=] {
            return DaTestState::SinkCall([=](IOPCDataCallback& sink) {
                sink.OnWriteComplete(transactionId, clientGroup, S_OK, clientItems, itemErrors);
            });
        });
        return written;
    }

    HRESULT Refresh2(OPCDATASOURCE source, DWORD transactionId, DWORD& cancelId) override
    {
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("Refresh2", {}, source);
        if (FAILED(state_->readFailure))
            return state_->readFailure;
        if (!record_->sink)
            return CONNECT_E_NOCONNECTION;
        // A refresh needs an active group with at least one active item; otherwise it fails and no
        // request is created.
        if (!record_->active)
            return E_FAIL;
        std::vector<OPCHANDLE> activeItems;
        for (const auto& [handle, member] : record_->items) {
            if (member.active)
                activeItems.push_back(handle);
        }
        if (activeItems.empty())
            return E_FAIL;
        cancelId = state_->NewRequestLocked(transactionId);
        // Arrives as OnDataChange, the same callback as an ordinary change, so the transaction id
        // is what lets the client recognize it as the answer to this refresh.
        state_->DeliverValues(record_, activeItems, transactionId, cancelId, &IOPCDataCallback::OnDataChange);
        return S_OK;
    }

    // Succeeds only while the delivery is still waiting in the queue. The worker takes an entry
    // out before running it, so once delivery has begun, or for an unknown id, the answer is
    // E_FAIL and no cancel notice is sent.
    HRESULT Cancel2(DWORD cancelId) override
    {
        {
            std::lock_guard lock(state_->mutex);
            state_->LogLocked("Cancel2");
        }
        // Called with state_->mutex released, since the queue locks a mutex of its own; this way
        // the two aren't held together here.
        if (!state_->callbacks.Cancel(cancelId))
            return E_FAIL;
        // The client is told on the server's thread, as with every result.
        DWORD transactionId = 0;
        {
            std::lock_guard lock(state_->mutex);
            transactionId = state_->transactionOfRequest[cancelId];
        }
        const OPCHANDLE clientGroup = record_->clientGroup;
        // Queued under 0 instead of the cancel id, so the notice isn't filed under the request
        // that was just cancelled.
        state_->Deliver(record_, 0, [=] {
            return DaTestState::SinkCall(
                [=](IOPCDataCallback& sink) { sink.OnCancelComplete(transactionId, clientGroup); });
        });
        return S_OK;
    }

    // The group acts as its own connection point and offers just one, for IOPCDataCallback. The
    // pointer is cleared first, so a refusal leaves the caller with null.
    HRESULT FindConnectionPoint(const IID& iid, ComPtr<IConnectionPoint>& point) override
    {
        point.Reset();
        if (iid != IOPCDataCallback::iid)
            return CONNECT_E_NOCONNECTION;
        point = ComPtr<IConnectionPoint>(static_cast<IConnectionPoint*>(this));
        return S_OK;
    }

    HRESULT Advise(IUnknown* sink, DWORD& cookie) override
    {
        ComPtr<IOPCDataCallback> callback;
        // Querying the sink calls into the client's object, so it is done before the mutex is
        // taken.
        if (FAILED(QueryInterfaceFor(sink, callback)))
            return E_NOINTERFACE;
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("Advise");
        // A group has room for one sink. A second Advise is refused until the first has been
        // withdrawn with Unadvise.
        if (record_->sink)
            return CONNECT_E_ADVISELIMIT;
        record_->sink = std::move(callback);
        // The group's own handle serves as the cookie, so advising again after Unadvise gives the
        // same number.
        cookie = record_->cookie = record_->serverHandle;
        return S_OK;
    }

    HRESULT Unadvise(DWORD cookie) override
    {
        // Declared before the lock so that it is destroyed after it. Releasing the client's sink
        // may run client code, which could call back into the server.
        ComPtr<IOPCDataCallback> released; // outside the lock
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("Unadvise");
        // Both conditions matter: the cookie stays in the record after Unadvise, so the sink check
        // is what turns down a repeated call with the same cookie.
        if (!record_->sink || cookie != record_->cookie)
            return CONNECT_E_NOCONNECTION;
        released = std::move(record_->sink);
        return S_OK;
    }

private:
    ~DaTestGroup() override = default;

    // Names for the log. An unknown handle becomes an empty string instead of being skipped, so
    // position i still stands for handle i.
    std::vector<std::wstring> IdsLocked(const std::vector<OPCHANDLE>& serverHandles) const
    {
        std::vector<std::wstring> ids;
        for (const OPCHANDLE handle : serverHandles) {
            const auto member = record_->items.find(handle);
            ids.push_back(member == record_->items.end() ? std::wstring() : member->second.itemId);
        }
        return ids;
    }

    // Checks run in a fixed order: unknown handle, configured error, missing write right. The
    // first that applies decides the result and leaves the item as it was. Later handles are still
    // tried, so S_FALSE can mean that part of the batch was written.
    HRESULT WriteLocked(const std::vector<OPCHANDLE>& serverHandles, const std::vector<Variant>& values,
                        std::vector<HRESULT>& errors)
    {
        errors.assign(serverHandles.size(), S_OK);
        bool allWritten = true;
        for (std::size_t i = 0; i < serverHandles.size(); ++i) {
            const auto member = record_->items.find(serverHandles[i]);
            if (member == record_->items.end()) {
                errors[i] = OPC_E_INVALIDHANDLE;
            } else if (const auto failure = state_->writeErrors.find(member->second.itemId);
                       failure != state_->writeErrors.end()) {
                errors[i] = failure->second;
            } else if (DaTestItem& item = state_->items[member->second.itemId]; !(item.rights & OPC_WRITEABLE)) {
                errors[i] = OPC_E_BADRIGHTS;
            } else {
                // A value list shorter than the handle list is padded with empty values: three
                // handles with two values store an empty Variant for the third.
                item.value = i < values.size() ? values[i] : Variant();
                // A write also makes the item good and stamps it with the current time, so a later
                // read shows a fresh value even if the quality was bad before.
                item.quality = OPC_QUALITY_GOOD;
                item.timeStamp = FileTimeNow();
            }
            allWritten = allWritten && SUCCEEDED(errors[i]);
        }
        return allWritten ? S_OK : S_FALSE;
    }

    std::shared_ptr<DaTestState> state_;
    // Held jointly with the state's group table, so it stays valid for this object after the group
    // has been removed there.
    std::shared_ptr<DaGroupRecord> record_;
};

} // namespace

ComPtr<IUnknown> CreateDaTestGroup(const std::shared_ptr<DaTestState>& state,
                                   const std::shared_ptr<DaGroupRecord>& record)
{
    // The class inherits from several interfaces, so a direct conversion to IUnknown would be
    // ambiguous. The cast picks the same base that QueryInterface uses for IUnknown.
    return ComPtr<IUnknown>(static_cast<IOPCGroupStateMgt*>(new DaTestGroup(state, record)));
}
