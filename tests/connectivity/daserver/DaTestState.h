#pragma once

// The stand-in server's shared state, seen by its connections and groups.
#include "DaTestServer.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

struct DaTestItem
{
    VARTYPE canonicalType = VT_EMPTY;
    DWORD rights = 0;
    Variant value;
    WORD quality = OPC_QUALITY_GOOD;
    FILETIME timeStamp;
};

// One item of a group as the server keeps it.
struct DaGroupItem
{
    std::wstring itemId;
    OPCHANDLE clientHandle = 0;
    bool active = true;
};

// The server side of one group; outlives the COM object while results for it
// are still queued.
struct DaGroupRecord
{
    std::wstring name;
    OPCHANDLE clientGroup = 0;
    OPCHANDLE serverHandle = 0;
    bool active = true;
    DWORD updateRate = 0;
    float deadband = 0.0f;
    bool removed = false;
    std::map<OPCHANDLE, DaGroupItem> items; // by server handle
    OPCHANDLE nextItemHandle = 0;
    ComPtr<IOPCDataCallback> sink;          // while advised
    DWORD cookie = 0;
};

// The server's thread: runs queued deliveries one after another.
class DaCallbackQueue
{
public:
    DaCallbackQueue();
    ~DaCallbackQueue();

    // Queues a delivery; the id lets a pending one be cancelled.
    void Push(DWORD id, std::function<void()> delivery);
    // Removes a pending delivery; false when it has run or is running.
    bool Cancel(DWORD id);
    void Pause(bool paused);
    bool WaitIdle(int timeoutMs);
    // Drops what is pending and ends the thread; later pushes are dropped.
    void Stop();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<DWORD, std::function<void()>>> pending_;
    bool paused_ = false;
    bool running_ = false; // a delivery is in progress
    bool stopping_ = false;
    std::thread thread_;
};

struct DaTestState
{
    explicit DaTestState(bool flat) : flat(flat) {}

    // Logs a call; under `mutex`.
    void LogLocked(std::string method, std::vector<std::wstring> itemIds = {}, DWORD source = 0)
    {
        calls.push_back({std::move(method), std::move(itemIds), source});
    }
    // A new cancel id for a request; under `mutex`.
    DWORD NewRequestLocked(DWORD transactionId)
    {
        transactionOfRequest[++nextCancelId] = transactionId;
        return nextCancelId;
    }
    bool Omits(const IID& iid) const
    {
        std::lock_guard lock(mutex);
        return omitted.count(GuidToString(iid)) != 0;
    }
    // The values of a group's items for a delivery; under `mutex`.
    void CollectLocked(const DaGroupRecord& group, const std::vector<OPCHANDLE>& serverHandles,
                       std::vector<OPCHANDLE>& clientItems, std::vector<Variant>& values, std::vector<WORD>& qualities,
                       std::vector<FILETIME>& timeStamps, std::vector<HRESULT>& errors) const;
    // Queues a delivery to a group's sink. When it runs, `prepare` is called
    // under `mutex` (nothing happens once the group is removed or has no
    // sink) and the call it returns is made on the sink without the lock.
    using SinkCall = std::function<void(IOPCDataCallback&)>;
    void Deliver(const std::shared_ptr<DaGroupRecord>& group, DWORD id, std::function<SinkCall()> prepare);
    // Queues the values of a group's items, taken when the delivery runs, for
    // one of the sink's value callbacks.
    using ValuesCallback = HRESULT (IOPCDataCallback::*)(DWORD, OPCHANDLE, HRESULT, HRESULT,
                                                         const std::vector<OPCHANDLE>&, const std::vector<Variant>&,
                                                         const std::vector<WORD>&, const std::vector<FILETIME>&,
                                                         const std::vector<HRESULT>&);
    void DeliverValues(const std::shared_ptr<DaGroupRecord>& group, std::vector<OPCHANDLE> serverHandles,
                       DWORD transactionId, DWORD id, ValuesCallback callback);

    const bool flat;
    mutable std::mutex mutex;
    std::map<std::wstring, DaTestItem> items;
    std::vector<DaCall> calls;
    std::map<OPCHANDLE, std::shared_ptr<DaGroupRecord>> groups; // live groups by server handle
    OPCHANDLE nextGroupHandle = 0;
    DWORD nextCancelId = 0;
    std::map<DWORD, DWORD> transactionOfRequest; // by cancel id

    OPCSERVERSTATE serverState = OPC_STATUS_RUNNING;
    HRESULT statusFailure = S_OK;
    HRESULT organizationFailure = S_OK;
    std::set<std::string> omitted; // interface ids, braced text
    HRESULT groupRefusal = S_OK;
    DWORD revisedRate = 0;
    std::map<std::wstring, HRESULT> rejectedItems;
    HRESULT addItemsFailure = S_OK;
    std::map<std::wstring, HRESULT> readErrors;
    HRESULT readFailure = S_OK;
    std::map<std::wstring, HRESULT> writeErrors;
    HRESULT writeFailure = S_OK;
    std::map<std::pair<std::wstring, DWORD>, HRESULT> propertyErrors;
    HRESULT propertiesFailure = S_OK;

    DaCallbackQueue callbacks;
};

// A new connection to the server (an object answering IOPCServer and the rest).
HRESULT CreateDaTestConnection(const std::shared_ptr<DaTestState>& state, const IID& iid, void** out);
// A group's object for a record that the connection made.
ComPtr<IUnknown> CreateDaTestGroup(const std::shared_ptr<DaTestState>& state,
                                   const std::shared_ptr<DaGroupRecord>& record);
// Whether a name matches a filter of "*" (any run) and "?" (any one character).
bool DaFilterMatches(const std::wstring& filter, const std::wstring& name);
