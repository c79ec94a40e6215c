#include "DaTestServer.h"

#include "DaTestState.h"
#include "platform/com/ComRegistry.h"

// The five output vectors run in parallel: a handle adds one entry to each of them or to none, so
// index i describes the same item throughout.
void DaTestState::CollectLocked(const DaGroupRecord& group, const std::vector<OPCHANDLE>& serverHandles,
                                std::vector<OPCHANDLE>& clientItems, std::vector<Variant>& values,
                                std::vector<WORD>& qualities, std::vector<FILETIME>& timeStamps,
                                std::vector<HRESULT>& errors) const
{
    for (const OPCHANDLE handle : serverHandles) {
        const auto member = group.items.find(handle);
        // A handle the group does not hold is left out entirely, so the output can be shorter than
        // the input: handles {1, 2, 3} with 2 gone give two entries per vector.
        if (member == group.items.end())
            continue;
        clientItems.push_back(member->second.clientHandle);
        const auto item = items.find(member->second.itemId);
        const auto readError = readErrors.find(member->second.itemId);
        // A forced read error wins even when the item has a value. The empty value and zero time
        // stamp are placeholders that keep the vectors aligned.
        if (readError != readErrors.end() || item == items.end()) {
            values.emplace_back();
            qualities.push_back(OPC_QUALITY_BAD);
            timeStamps.emplace_back();
            errors.push_back(readError != readErrors.end() ? readError->second : OPC_E_UNKNOWNITEMID);
            continue;
        }
        values.push_back(item->second.value);
        qualities.push_back(item->second.quality);
        timeStamps.push_back(item->second.timeStamp);
        errors.push_back(S_OK);
    }
}

void DaTestState::Deliver(const std::shared_ptr<DaGroupRecord>& group, DWORD id, std::function<SinkCall()> prepare)
{
    // The queue is a member of this state and is stopped before it goes, so
    // the delivery may refer to the state directly.
    callbacks.Push(id, [this, group, prepare = std::move(prepare)] {
        // This local reference keeps the sink object alive through the call below, even if the
        // group drops its own reference once the mutex is released.
        ComPtr<IOPCDataCallback> sink;
        SinkCall call;
        {
            std::lock_guard lock(mutex);
            // Tested when the delivery runs, not when it is queued, so a group removed or
            // unadvised in between silently loses the result.
            if (group->removed || !group->sink)
                return;
            sink = group->sink;
            // `prepare` runs with the mutex held and must not lock it again, because std::mutex is
            // not recursive.
            call = prepare();
        }
        // Called without the mutex, so that a sink which calls back into the server does not
        // deadlock. An empty function means there is nothing to send.
        if (call)
            call(*sink.Get());
    });
}

void DaTestState::DeliverValues(const std::shared_ptr<DaGroupRecord>& group, std::vector<OPCHANDLE> serverHandles,
                                DWORD transactionId, DWORD id, ValuesCallback callback)
{
    Deliver(group, id, [this, group, serverHandles = std::move(serverHandles), transactionId, callback] {
        std::vector<OPCHANDLE> clientItems;
        std::vector<Variant> values;
        std::vector<WORD> qualities;
        std::vector<FILETIME> timeStamps;
        std::vector<HRESULT> errors;
        // Item data is read now, not at queuing time: values 1 and 2 set before the first delivery
        // runs give two callbacks that both carry 2.
        CollectLocked(*group, serverHandles, clientItems, values, qualities, timeStamps, errors);
        const OPCHANDLE clientGroup = group->clientGroup;
        // Captures copies, because the call happens after the mutex is released and must not read
        // the group or the items any more.
        return SinkCall([=](IOPCDataCallback& sink) {
            (sink.*callback)(transactionId, clientGroup, S_OK, S_OK, clientItems, values, qualities, timeStamps,
                             errors);
        });
    });
}

// Compares case-sensitively and against the whole name. An empty filter accepts every name.
bool DaFilterMatches(const std::wstring& filter, const std::wstring& name)
{
    if (filter.empty())
        return true;
    // Classic wildcard match with one back-tracking point for the last "*".
    std::size_t f = 0, n = 0, star = std::wstring::npos, resume = 0;
    // Example: "a*bc" against "abbc" matches "a", notes the star with resume = 1, matches the
    // first "b" and fails on "c". It then goes back to the filter's "b" with n = 2 and matches
    // "bc" to the end.
    while (n < name.size()) {
        if (f < filter.size() && (filter[f] == L'?' || filter[f] == name[n])) {
            ++f;
            ++n;
        } else if (f < filter.size() && filter[f] == L'*') {
            star = f++;
            resume = n;
        } else if (star != std::wstring::npos) {
            // Lets the last star swallow one more character and retries the filter right after it.
            // `resume` only grows, so the loop ends.
            f = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    // Trailing stars may match nothing, so "ab*" accepts "ab". Any other filter character left
    // over means the name was too short.
    while (f < filter.size() && filter[f] == L'*')
        ++f;
    return f == filter.size();
}

// The state is built from options_.flat, not from the moved-from parameter, so options_ has to
// stay declared before state_ in the class.
DaTestServer::DaTestServer(DaTestServerOptions options)
    : options_(std::move(options)), state_(std::make_shared<DaTestState>(options_.flat))
{
    ComClassRegistration registration;
    registration.classId = options_.classId;
    registration.progId = options_.progId;
    registration.userType = options_.userType;
    registration.categories = options_.categories;
    // A weak reference: connections made after the server went are refused.
    registration.create = [weak = std::weak_ptr<DaTestState>(state_)](const IID& iid, void** out) -> HRESULT {
        // Holds the state alive while the connection is being made, even if the server object is
        // destroyed meanwhile.
        const std::shared_ptr<DaTestState> state = weak.lock();
        if (!state)
            return REGDB_E_CLASSNOTREG;
        return CreateDaTestConnection(state, iid, out);
    };
    RegisterComClass(options_.host, std::move(registration));
}

// Unregistering comes first so that no new connection starts on a stopping server. The queue is
// stopped explicitly because others may still share ownership of the state, which would put off
// its destruction.
DaTestServer::~DaTestServer()
{
    UnregisterComClass(options_.host, options_.classId);
    state_->callbacks.Stop();
}

// Replaces an existing item completely, including its type and rights, and notifies no group.
void DaTestServer::AddItem(const std::wstring& itemId, const Variant& value, DWORD rights)
{
    std::lock_guard lock(state_->mutex);
    state_->items[itemId] = {value.Type(), rights, value, OPC_QUALITY_GOOD, FileTimeNow()};
}

void DaTestServer::SetValue(const std::wstring& itemId, const Variant& value, WORD quality)
{
    SetValue(itemId, value, quality, FileTimeNow());
}

void DaTestServer::SetValue(const std::wstring& itemId, const Variant& value, WORD quality, const FILETIME& timeStamp)
{
    std::lock_guard lock(state_->mutex);
    // An unknown id is created here with type VT_EMPTY and no rights. A known item keeps its type
    // and rights whatever the new value's type is.
    DaTestItem& item = state_->items[itemId];
    item.value = value;
    item.quality = quality;
    item.timeStamp = timeStamp;
    // Subscriptions: every active group with a sink that holds the item actively.
    for (const auto& [groupHandle, group] : state_->groups) {
        if (!group->active || !group->sink)
            continue;
        for (const auto& [serverHandle, member] : group->items) {
            if (member.itemId != itemId || !member.active)
                continue;
            // Queuing under the mutex is possible because Deliver locks it only inside the queued
            // function. Each matching member gets its own callback, regardless of update rate and
            // dead band. Request ids are counted from 1, so id 0 marks a delivery that belongs to
            // no request.
            state_->DeliverValues(group, {serverHandle}, 0, 0, &IOPCDataCallback::OnDataChange);
        }
    }
}

Variant DaTestServer::Value(const std::wstring& itemId) const
{
    std::lock_guard lock(state_->mutex);
    const auto found = state_->items.find(itemId);
    return found == state_->items.end() ? Variant() : found->second.value;
}

// `field` is a pointer to a DaTestState member. The template can be defined here because only this
// file uses it.
template <class Field, class T>
void DaTestServer::Set(Field field, T value)
{
    std::lock_guard lock(state_->mutex);
    state_.get()->*field = value;
}

template <class Map, class Key>
void DaTestServer::SetError(Map map, const Key& key, HRESULT error)
{
    std::lock_guard lock(state_->mutex);
    // Any success code clears the entry, S_FALSE as well as S_OK. Clearing a key that has no entry
    // does nothing.
    if (SUCCEEDED(error))
        (state_.get()->*map).erase(key);
    else
        (state_.get()->*map)[key] = error;
}

void DaTestServer::SetServerState(OPCSERVERSTATE state) { Set(&DaTestState::serverState, state); }
void DaTestServer::FailStatus(HRESULT result) { Set(&DaTestState::statusFailure, result); }
void DaTestServer::FailOrganization(HRESULT result) { Set(&DaTestState::organizationFailure, result); }
void DaTestServer::RefuseGroups(HRESULT result) { Set(&DaTestState::groupRefusal, result); }
void DaTestServer::ReviseRate(DWORD rate) { Set(&DaTestState::revisedRate, rate); }
void DaTestServer::FailAddItems(HRESULT result) { Set(&DaTestState::addItemsFailure, result); }
void DaTestServer::FailReads(HRESULT result) { Set(&DaTestState::readFailure, result); }
void DaTestServer::FailWrites(HRESULT result) { Set(&DaTestState::writeFailure, result); }
void DaTestServer::FailProperties(HRESULT result) { Set(&DaTestState::propertiesFailure, result); }

void DaTestServer::RejectItem(const std::wstring& itemId, HRESULT error)
{
    SetError(&DaTestState::rejectedItems, itemId, error);
}

void DaTestServer::SetReadError(const std::wstring& itemId, HRESULT error)
{
    SetError(&DaTestState::readErrors, itemId, error);
}

void DaTestServer::SetWriteError(const std::wstring& itemId, HRESULT error)
{
    SetError(&DaTestState::writeErrors, itemId, error);
}

void DaTestServer::FailProperty(const std::wstring& itemId, DWORD propertyId, HRESULT error)
{
    SetError(&DaTestState::propertyErrors, std::make_pair(itemId, propertyId), error);
}

void DaTestServer::OmitInterface(const IID& iid)
{
    std::lock_guard lock(state_->mutex);
    // Stored as text because Omits looks the interface up by the same GuidToString form.
    state_->omitted.insert(GuidToString(iid));
}

void DaTestServer::PauseCallbacks()
{
    state_->callbacks.Pause(true);
}

void DaTestServer::ResumeCallbacks()
{
    state_->callbacks.Pause(false);
}

bool DaTestServer::WaitForCallbacks(int timeoutMs)
{
    return state_->callbacks.WaitIdle(timeoutMs);
}

std::vector<DaCall> DaTestServer::Calls() const
{
    std::lock_guard lock(state_->mutex);
    return state_->calls;
}

std::size_t DaTestServer::CountCalls(const std::string& method) const
{
    std::lock_guard lock(state_->mutex);
    std::size_t count = 0;
    for (const DaCall& call : state_->calls)
        count += call.method == method ? 1 : 0;
    return count;
}

void DaTestServer::ClearCalls()
{
    std::lock_guard lock(state_->mutex);
    state_->calls.clear();
}

std::size_t DaTestServer::GroupCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->groups.size();
}

// Returns false and leaves the three outputs untouched when no group has the name. If several
// share it, the one with the lowest server handle is reported.
bool DaTestServer::GroupState(const std::wstring& name, bool& active, DWORD& rate, float& deadband) const
{
    std::lock_guard lock(state_->mutex);
    for (const auto& [handle, group] : state_->groups) {
        if (group->name == name) {
            active = group->active;
            rate = group->updateRate;
            deadband = group->deadband;
            return true;
        }
    }
    return false;
}
