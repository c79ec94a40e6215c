#pragma once

#include "platform/com/OpcDaTypes.h"
#include "platform/com/Unknown.h"

#include <string>
#include <vector>

// The OPC Data Access custom interfaces as this layer carries them: the same
// calls in the same order of arguments, with vectors (sized by the callee)
// where the wire form has counted arrays in task memory, so results free
// themselves. Results, errors and item lists keep the index order of the
// request. Every interface is used on the thread that created the object,
// except IOPCDataCallback, which a server calls from a thread of its own.

// Strings one at a time: S_OK with the next one, S_FALSE at the end.
struct IEnumString : IUnknown
{
    static constexpr IID iid{0x51C0E010, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    virtual HRESULT Next(std::wstring& item) = 0;
};

// Identifiers one at a time: S_OK with the next one, S_FALSE at the end.
struct IEnumGUID : IUnknown
{
    static constexpr IID iid{0x51C0E011, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    virtual HRESULT Next(GUID& item) = 0;
};

struct IClassFactory : IUnknown
{
    static constexpr IID iid{0x51C0E012, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    // A new object asked for `iid`; CLASS_E_NOAGGREGATION when `outer` is given.
    virtual HRESULT CreateInstance(IUnknown* outer, const IID& iid, void** out) = 0;
};

struct IOPCServer : IUnknown
{
    static constexpr IID iid{0x51C0E020, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    // Creates a group and answers its interface `iid`. Pointers mark the
    // optional arguments (time bias, dead band in percent); `revisedRate`
    // receives the rate the server grants.
    virtual HRESULT AddGroup(const std::wstring& name, BOOL active, DWORD requestedUpdateRate, OPCHANDLE clientGroup,
                             const LONG* timeBias, const float* percentDeadband, DWORD localeId,
                             OPCHANDLE* serverGroup, DWORD* revisedUpdateRate, const IID& iid, void** out) = 0;
    virtual HRESULT GetStatus(OPCSERVERSTATUS& status) = 0;
    virtual HRESULT RemoveGroup(OPCHANDLE serverGroup, BOOL force) = 0;
};

struct IOPCBrowseServerAddressSpace : IUnknown
{
    static constexpr IID iid{0x51C0E021, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    virtual HRESULT QueryOrganization(OPCNAMESPACETYPE& organization) = 0;
    virtual HRESULT ChangeBrowsePosition(OPCBROWSEDIRECTION direction, const std::wstring& position) = 0;
    // Names below the browse position; `filter` in the server's own syntax,
    // `dataType` VT_EMPTY and `accessRights` 0 for any.
    virtual HRESULT BrowseOPCItemIDs(OPCBROWSETYPE browseType, const std::wstring& filter, VARTYPE dataType,
                                     DWORD accessRights, ComPtr<IEnumString>& names) = 0;
    // The fully qualified item id of a name that a browse delivered.
    virtual HRESULT GetItemID(const std::wstring& itemDataId, std::wstring& itemId) = 0;
};

struct IOPCItemProperties : IUnknown
{
    static constexpr IID iid{0x51C0E022, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    virtual HRESULT QueryAvailableProperties(const std::wstring& itemId, std::vector<DWORD>& propertyIds,
                                             std::vector<std::wstring>& descriptions,
                                             std::vector<VARTYPE>& dataTypes) = 0;
    virtual HRESULT GetItemProperties(const std::wstring& itemId, const std::vector<DWORD>& propertyIds,
                                      std::vector<Variant>& values, std::vector<HRESULT>& errors) = 0;
};

struct IOPCGroupStateMgt : IUnknown
{
    static constexpr IID iid{0x51C0E030, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    // Null pointers leave that part of the state as it is.
    virtual HRESULT SetState(const DWORD* requestedUpdateRate, DWORD* revisedUpdateRate, const BOOL* active,
                             const LONG* timeBias, const float* percentDeadband, const DWORD* localeId,
                             const OPCHANDLE* clientGroup) = 0;
};

struct IOPCItemMgt : IUnknown
{
    static constexpr IID iid{0x51C0E031, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    // S_FALSE when some items failed (their errors are negative).
    virtual HRESULT AddItems(const std::vector<OPCITEMDEF>& items, std::vector<OPCITEMRESULT>& results,
                             std::vector<HRESULT>& errors) = 0;
    virtual HRESULT RemoveItems(const std::vector<OPCHANDLE>& serverHandles, std::vector<HRESULT>& errors) = 0;
};

struct IOPCSyncIO : IUnknown
{
    static constexpr IID iid{0x51C0E032, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    virtual HRESULT Read(OPCDATASOURCE source, const std::vector<OPCHANDLE>& serverHandles,
                         std::vector<OPCITEMSTATE>& itemValues, std::vector<HRESULT>& errors) = 0;
    virtual HRESULT Write(const std::vector<OPCHANDLE>& serverHandles, const std::vector<Variant>& values,
                          std::vector<HRESULT>& errors) = 0;
};

// Requests whose results come back through the group's IOPCDataCallback.
struct IOPCAsyncIO2 : IUnknown
{
    static constexpr IID iid{0x51C0E033, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    virtual HRESULT Read(const std::vector<OPCHANDLE>& serverHandles, DWORD transactionId, DWORD& cancelId,
                         std::vector<HRESULT>& errors) = 0;
    virtual HRESULT Write(const std::vector<OPCHANDLE>& serverHandles, const std::vector<Variant>& values,
                          DWORD transactionId, DWORD& cancelId, std::vector<HRESULT>& errors) = 0;
    virtual HRESULT Refresh2(OPCDATASOURCE source, DWORD transactionId, DWORD& cancelId) = 0;
    // S_OK when the request was still pending (OnCancelComplete follows),
    // E_FAIL when it is too late to cancel.
    virtual HRESULT Cancel2(DWORD cancelId) = 0;
};

struct IConnectionPoint : IUnknown
{
    static constexpr IID iid{0x51C0E040, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    virtual HRESULT Advise(IUnknown* sink, DWORD& cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

struct IConnectionPointContainer : IUnknown
{
    static constexpr IID iid{0x51C0E041, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    virtual HRESULT FindConnectionPoint(const IID& iid, ComPtr<IConnectionPoint>& point) = 0;
};

// The client's sink for a group's asynchronous results and data changes. The
// vectors run in parallel, one entry per item.
struct IOPCDataCallback : IUnknown
{
    static constexpr IID iid{0x51C0E042, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    virtual HRESULT OnDataChange(DWORD transactionId, OPCHANDLE clientGroup, HRESULT masterQuality,
                                 HRESULT masterError, const std::vector<OPCHANDLE>& clientItems,
                                 const std::vector<Variant>& values, const std::vector<WORD>& qualities,
                                 const std::vector<FILETIME>& timeStamps, const std::vector<HRESULT>& errors) = 0;
    virtual HRESULT OnReadComplete(DWORD transactionId, OPCHANDLE clientGroup, HRESULT masterQuality,
                                   HRESULT masterError, const std::vector<OPCHANDLE>& clientItems,
                                   const std::vector<Variant>& values, const std::vector<WORD>& qualities,
                                   const std::vector<FILETIME>& timeStamps, const std::vector<HRESULT>& errors) = 0;
    virtual HRESULT OnWriteComplete(DWORD transactionId, OPCHANDLE clientGroup, HRESULT masterError,
                                    const std::vector<OPCHANDLE>& clientItems, const std::vector<HRESULT>& errors) = 0;
    virtual HRESULT OnCancelComplete(DWORD transactionId, OPCHANDLE clientGroup) = 0;
};

// The server list component of a computer: the OPC servers installed there.
struct IOPCServerList : IUnknown
{
    static constexpr IID iid{0x51C0E050, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
    // The classes registered under any of the `implemented` categories. (No
    // class here requires a category of its clients, so `required` excludes none.)
    virtual HRESULT EnumClassesOfCategories(const std::vector<CATID>& implemented, const std::vector<CATID>& required,
                                            ComPtr<IEnumGUID>& classes) = 0;
    virtual HRESULT GetClassDetails(const CLSID& classId, std::wstring& progId, std::wstring& userType) = 0;
    virtual HRESULT CLSIDFromProgID(const std::wstring& progId, CLSID& classId) = 0;
};

// The server list component's class, present on every computer the registry knows.
inline constexpr CLSID CLSID_OPCServerList{0x51C0E0F0, 0x7A31, 0x4C0B, {0x9D, 0x41, 0x0E, 0x5A, 0x2F, 0x61, 0x00, 0x00}};
