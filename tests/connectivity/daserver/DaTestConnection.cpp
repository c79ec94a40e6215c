// One client's connection to the stand-in server: status, groups, browsing
// and item properties.
#include "DaTestState.h"

#include <set>

namespace {

// Hands out a fixed list of names one by one. The list is the enumerator's own, so items added to
// or taken from the server later don't disturb a browse in progress. At the end Next answers
// S_FALSE and leaves the caller's string as it was.
class NameEnumerator final : public ComObject<IEnumString>
{
public:
    explicit NameEnumerator(std::vector<std::wstring> names) : names_(std::move(names)) {}
    HRESULT Next(std::wstring& item) override
    {
        if (next_ >= names_.size())
            return S_FALSE;
        item = names_[next_++];
        return S_OK;
    }

private:
    std::vector<std::wstring> names_;
    std::size_t next_ = 0;
};

// "A.B.C" below position "A": relative "B.C"; empty when not below it.
std::wstring Below(const std::wstring& position, const std::wstring& itemId)
{
    // An empty position is the root, where the relative name is the whole id. Otherwise the id
    // must be longer than the position plus a dot, and the dot is checked separately: with
    // position "A", "AB.C" shares the first letter but has 'B' at index 1, so it isn't below "A".
    if (position.empty())
        return itemId;
    if (itemId.size() <= position.size() + 1 || itemId.compare(0, position.size(), position) != 0 ||
        itemId[position.size()] != L'.')
        return {};
    return itemId.substr(position.size() + 1);
}

// One object per client. Groups, items and configured failures live in the shared state_, while
// the browse position and the list of groups it added belong to this connection alone. Methods
// lock state_->mutex before they touch either kind, and helpers ending in Locked expect the caller
// to hold it.
class DaTestConnection final
    : public ComObjectBase<IOPCServer, IOPCBrowseServerAddressSpace, IOPCItemProperties>
{
public:
    explicit DaTestConnection(std::shared_ptr<DaTestState> state) : state_(std::move(state)) {}

    HRESULT QueryInterface(const IID& iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        // Asked before any match, so a test can make the server look as if it lacked an interface
        // that the class does implement.
        if (state_->Omits(iid))
            return E_NOINTERFACE;
        // Each interface is a separate base with its own address, so the cast has to name the
        // right one before the pointer becomes void*. IUnknown goes through IOPCServer every time,
        // which keeps the pointer identical between queries, as COM identity requires.
        if (iid == IUnknown::iid || iid == IOPCServer::iid)
            *out = static_cast<IOPCServer*>(this);
        else if (iid == IOPCBrowseServerAddressSpace::iid)
            *out = static_cast<IOPCBrowseServerAddressSpace*>(this);
        else if (iid == IOPCItemProperties::iid)
            *out = static_cast<IOPCItemProperties*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

    // Registers a record for the group, then creates the object that serves it. The record is
    // shared by the state and the group object, so either side sees the other's changes. S_OK
    // means the requested rate was kept; a changed rate still succeeds, but with
    // OPC_S_UNSUPPORTEDRATE.
    HRESULT AddGroup(const std::wstring& name, BOOL active, DWORD requestedUpdateRate, OPCHANDLE clientGroup,
                     const LONG*, const float* percentDeadband, DWORD, OPCHANDLE* serverGroup,
                     DWORD* revisedUpdateRate, const IID& iid, void** out) override
    {
        if (!out || !serverGroup || !revisedUpdateRate)
            return E_INVALIDARG;
        *out = nullptr;
        auto record = std::make_shared<DaGroupRecord>();
        {
            std::lock_guard lock(state_->mutex);
            state_->LogLocked("AddGroup", {name});
            // The call is logged before it is refused, so a test can see the attempt. No handle
            // has been used up at this point.
            if (FAILED(state_->groupRefusal))
                return state_->groupRefusal;
            record->name = name;
            record->clientGroup = clientGroup;
            record->serverHandle = ++state_->nextGroupHandle;
            record->active = active != 0;
            // A nonzero revisedRate overrides the client's wish: with revisedRate 500 and a
            // request for 100 the group runs at 500, and the call ends in OPC_S_UNSUPPORTEDRATE.
            // With revisedRate 0 the 100 is kept.
            record->updateRate = state_->revisedRate != 0 ? state_->revisedRate : requestedUpdateRate;
            record->deadband = percentDeadband ? *percentDeadband : 0.0f;
            state_->groups[record->serverHandle] = record;
            // Ownership is noted beside the shared table: RemoveGroup accepts only handles in this
            // set, and the destructor walks it to clean up.
            myGroups_.insert(record->serverHandle);
        }
        // The lock has ended by now. RemoveGroup below takes the same mutex, so calling it from
        // inside the locked block would lock twice on one thread.
        const ComPtr<IUnknown> group = CreateDaTestGroup(state_, record);
        const HRESULT answered = group->QueryInterface(iid, out);
        // A client asking for an interface the group doesn't offer gets no group at all, so the
        // record just registered is taken out again. This adds a "RemoveGroup" entry to the log
        // after "AddGroup".
        if (FAILED(answered)) {
            RemoveGroup(record->serverHandle, 0);
            return answered;
        }
        *serverGroup = record->serverHandle;
        *revisedUpdateRate = record->updateRate;
        return record->updateRate != requestedUpdateRate ? OPC_S_UNSUPPORTEDRATE : S_OK;
    }

    HRESULT GetStatus(OPCSERVERSTATUS& status) override
    {
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("GetStatus");
        if (FAILED(state_->statusFailure))
            return state_->statusFailure;
        status = OPCSERVERSTATUS();
        status.ftStartTime = started_;
        status.ftCurrentTime = FileTimeNow();
        status.dwServerState = state_->serverState;
        // Counts the groups of this connection, not those of other clients on the same state.
        status.dwGroupCount = static_cast<DWORD>(myGroups_.size());
        status.wMajorVersion = 2;
        status.wMinorVersion = 5;
        status.wBuildNumber = 14;
        status.szVendorInfo = L"Quorvel test vendor";
        return S_OK;
    }

    HRESULT RemoveGroup(OPCHANDLE serverGroup, BOOL) override
    {
        // Locals are destroyed in reverse order, so declaring the sink before the lock makes its
        // release happen after the unlock. The last release can run client code, which might call
        // the server again and need the mutex.
        ComPtr<IOPCDataCallback> sink; // released outside the lock
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("RemoveGroup");
        const auto found = state_->groups.find(serverGroup);
        // A handle that exists but belongs to another connection is refused just like an unknown
        // one.
        if (found == state_->groups.end() || !myGroups_.count(serverGroup))
            return E_INVALIDARG;
        // The client may still hold the group object and, through it, the record. The flag tells
        // that object its group is gone, and SetState then fails.
        found->second->removed = true;
        sink = std::move(found->second->sink);
        state_->groups.erase(found);
        myGroups_.erase(serverGroup);
        return S_OK;
    }

    HRESULT QueryOrganization(OPCNAMESPACETYPE& organization) override
    {
        std::lock_guard lock(state_->mutex);
        if (FAILED(state_->organizationFailure))
            return state_->organizationFailure;
        organization = state_->flat ? OPC_NS_FLAT : OPC_NS_HIERARCHIAL;
        return S_OK;
    }

    // Takes absolute moves only; up and down are refused. An empty position returns to the root
    // and works in a flat address space too. Any other position must be a known branch: with the
    // single item "A.B.C", "A" and "A.B" are accepted and "A.B.C" is not. A refused move leaves
    // the old position in place.
    HRESULT ChangeBrowsePosition(OPCBROWSEDIRECTION direction, const std::wstring& position) override
    {
        if (direction != OPC_BROWSE_TO)
            return E_INVALIDARG;
        std::lock_guard lock(state_->mutex);
        if (!position.empty() && (state_->flat || BranchesLocked().count(position) == 0))
            return E_INVALIDARG;
        position_ = position;
        return S_OK;
    }

    HRESULT BrowseOPCItemIDs(OPCBROWSETYPE browseType, const std::wstring& filter, VARTYPE dataType,
                             DWORD accessRights, ComPtr<IEnumString>& names) override
    {
        std::lock_guard lock(state_->mutex);
        // The set sorts the names and drops duplicates, so a browse gives the same order each
        // time. No match still succeeds, with an enumerator that is empty from the start.
        std::set<std::wstring> found;
        if (browseType == OPC_BRANCH) {
            for (const std::wstring& branch : BranchesLocked()) {
                const std::wstring relative = Below(position_, branch);
                // A dot left in the relative name means the branch lies deeper than one level.
                // From the root, "A" is listed and "A.B" is not; from "A", "A.B" becomes "B" and
                // is listed.
                if (!relative.empty() && relative.find(L'.') == std::wstring::npos && DaFilterMatches(filter, relative))
                    found.insert(relative);
            }
        } else if (browseType == OPC_LEAF || browseType == OPC_FLAT) {
            for (const auto& [itemId, item] : state_->items) {
                const std::wstring relative = state_->flat ? itemId : Below(position_, itemId);
                // OPC_LEAF stops at the current level, while OPC_FLAT lists everything below the
                // position, with dots. For "A.B.C" seen from "A", OPC_FLAT gives "B.C" and
                // OPC_LEAF gives nothing. In a flat address space the position is ignored.
                if (relative.empty() || (browseType == OPC_LEAF && relative.find(L'.') != std::wstring::npos))
                    continue;
                // VT_EMPTY accepts every type.
                if (dataType != VT_EMPTY && item.canonicalType != dataType)
                    continue;
                // Each requested right must be present, so a mask of 0 lets all items through. The
                // filter is applied to the relative name, not to the full id.
                if ((item.rights & accessRights) != accessRights || !DaFilterMatches(filter, relative))
                    continue;
                found.insert(relative);
            }
        } else {
            return E_INVALIDARG;
        }
        names = ComPtr<IEnumString>(new NameEnumerator({found.begin(), found.end()}));
        return S_OK;
    }

    // Turns a name from a browse back into a full id by putting the position in front: "C" at
    // "A.B" becomes "A.B.C". Leaves and branches both qualify, and an unknown name leaves itemId
    // untouched.
    HRESULT GetItemID(const std::wstring& itemDataId, std::wstring& itemId) override
    {
        std::lock_guard lock(state_->mutex);
        const std::wstring full = position_.empty() ? itemDataId : position_ + L"." + itemDataId;
        if (!state_->items.count(full) && !BranchesLocked().count(full))
            return E_INVALIDARG;
        itemId = full;
        return S_OK;
    }

    HRESULT QueryAvailableProperties(const std::wstring& itemId, std::vector<DWORD>& propertyIds,
                                     std::vector<std::wstring>& descriptions, std::vector<VARTYPE>& dataTypes) override
    {
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("QueryAvailableProperties", {itemId});
        if (FAILED(state_->propertiesFailure))
            return state_->propertiesFailure;
        if (!state_->items.count(itemId))
            return OPC_E_UNKNOWNITEMID;
        // The three lists run in parallel: entry i of each describes the same property. The ids
        // are the ones GetItemProperties has cases for, so a new one needs an entry in all three
        // lists and a case there.
        propertyIds = {OPC_PROPERTY_DATATYPE, OPC_PROPERTY_VALUE, OPC_PROPERTY_QUALITY, OPC_PROPERTY_TIMESTAMP,
                       OPC_PROPERTY_ACCESS_RIGHTS};
        descriptions = {L"Item Canonical DataType", L"Item Value", L"Item Quality", L"Item Timestamp",
                        L"Item Access Rights"};
        dataTypes = {VT_I2, VT_VARIANT, VT_I2, VT_DATE, VT_I4};
        return S_OK;
    }

    // A missing item or a configured propertiesFailure fails the whole call and leaves the output
    // lists alone. Trouble with a single property is reported in its own errors entry, its value
    // stays empty, and the call answers S_FALSE.
    HRESULT GetItemProperties(const std::wstring& itemId, const std::vector<DWORD>& propertyIds,
                              std::vector<Variant>& values, std::vector<HRESULT>& errors) override
    {
        std::lock_guard lock(state_->mutex);
        state_->LogLocked("GetItemProperties", {itemId});
        if (FAILED(state_->propertiesFailure))
            return state_->propertiesFailure;
        const auto found = state_->items.find(itemId);
        if (found == state_->items.end())
            return OPC_E_UNKNOWNITEMID;
        const DaTestItem& item = found->second;
        values.assign(propertyIds.size(), Variant());
        errors.assign(propertyIds.size(), S_OK);
        bool allGood = true;
        for (std::size_t i = 0; i < propertyIds.size(); ++i) {
            // Configured errors are looked up by item and property together and win over the real
            // value, so one property can fail while its neighbours are still answered.
            const auto failure = state_->propertyErrors.find({itemId, propertyIds[i]});
            if (failure != state_->propertyErrors.end()) {
                errors[i] = failure->second;
                allGood = false;
                continue;
            }
            switch (propertyIds[i]) {
            case OPC_PROPERTY_DATATYPE:
                values[i] = Variant::I2(static_cast<std::int16_t>(item.canonicalType));
                break;
            case OPC_PROPERTY_VALUE:
                values[i] = item.value;
                break;
            case OPC_PROPERTY_QUALITY:
                values[i] = Variant::I2(static_cast<std::int16_t>(item.quality));
                break;
            case OPC_PROPERTY_TIMESTAMP:
                // FILETIME counts 100-nanosecond ticks from 1601, and 864e9 of them make a day. A
                // VT_DATE counts days from 30 December 1899, which is 109205 days later. So 109206
                // days' worth of ticks becomes 1.0, and half a day more becomes 1.5.
                values[i] = Variant::Date(static_cast<double>(FileTimeTicks(item.timeStamp)) / 864e9 - 109205.0);
                break;
            case OPC_PROPERTY_ACCESS_RIGHTS:
                values[i] = Variant::I4(static_cast<std::int32_t>(item.rights));
                break;
            default:
                errors[i] = OPC_E_INVALID_PID;
                allGood = false;
            }
        }
        return allGood ? S_OK : S_FALSE;
    }

private:
    // Private, so the object ends through its reference count and not through a plain delete
    // elsewhere.
    ~DaTestConnection() override
    {
        // Groups the client never removed go with its connection.
        std::vector<ComPtr<IOPCDataCallback>> sinks;
        // Taken after sinks is declared, so the collected callbacks are released once the mutex is
        // free again, as in RemoveGroup.
        std::lock_guard lock(state_->mutex);
        for (const OPCHANDLE handle : myGroups_) {
            const auto found = state_->groups.find(handle);
            if (found == state_->groups.end())
                continue;
            found->second->removed = true;
            sinks.push_back(std::move(found->second->sink));
            state_->groups.erase(found);
        }
    }

    // Every branch of a hierarchical address space: each proper prefix of an item id.
    std::set<std::wstring> BranchesLocked() const
    {
        // Worked out afresh on each call, so changes to the items show at once. The set keeps a
        // branch shared by several items from appearing twice.
        std::set<std::wstring> branches;
        if (state_->flat)
            return branches;
        for (const auto& [itemId, item] : state_->items) {
            // Cuts the id at each dot: "A.B.C" has dots at 1 and 3 and yields "A" and "A.B". An id
            // without dots yields no branch.
            for (std::size_t dot = itemId.find(L'.'); dot != std::wstring::npos; dot = itemId.find(L'.', dot + 1))
                branches.insert(itemId.substr(0, dot));
        }
        return branches;
    }

    // Shared ownership keeps the state alive for the destructor, which still needs its mutex and
    // group table.
    std::shared_ptr<DaTestState> state_;
    // Set when the connection is created, so the start time in GetStatus differs from one
    // connection to the next.
    FILETIME started_ = FileTimeNow();
    std::wstring position_;
    std::set<OPCHANDLE> myGroups_;
};

} // namespace

HRESULT CreateDaTestConnection(const std::shared_ptr<DaTestState>& state, const IID& iid, void** out)
{
    // Holds the object during the query. On success the caller's pointer rests on the reference
    // added by QueryInterface, so it outlives this local.
    const ComPtr<IOPCServer> connection(new DaTestConnection(state));
    return connection->QueryInterface(iid, out);
}
