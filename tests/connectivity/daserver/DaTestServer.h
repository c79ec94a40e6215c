#pragma once

#include "platform/com/OpcDaInterfaces.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

struct DaTestState;

// Where and as what a stand-in server is installed.
struct DaTestServerOptions
{
    std::wstring host;   // "" for this computer, else a remote computer's name
    CLSID classId;
    std::wstring progId;
    std::wstring userType = L"Quorvel stand-in DA server";
    std::vector<CATID> categories;
    bool flat = false;   // a flat address space; otherwise item ids are dot-separated paths
};

// One call that reached the server.
struct DaCall
{
    std::string method;              // e.g. "SyncRead", "SyncWrite", "AddItems", "AsyncRead"
    std::vector<std::wstring> itemIds;
    DWORD source = 0;                // the data source of reads
};

// A configurable OPC DA server for tests, installed in the COM registry for
// as long as it lives. Every connection made to it shares one address space
// (value, quality and time stamp per item). Asynchronous results and
// subscription changes are delivered from the server's own thread. Switches
// make the failure paths of each call happen.
class DaTestServer
{
public:
    explicit DaTestServer(DaTestServerOptions options);
    ~DaTestServer();
    DaTestServer(const DaTestServer&) = delete;
    DaTestServer& operator=(const DaTestServer&) = delete;

    // Address space. The canonical type is the first value's type.
    void AddItem(const std::wstring& itemId, const Variant& value, DWORD rights = OPC_READABLE | OPC_WRITEABLE);
    // A new value stamped now (or at `timeStamp`); subscribed groups are told.
    void SetValue(const std::wstring& itemId, const Variant& value, WORD quality = OPC_QUALITY_GOOD);
    void SetValue(const std::wstring& itemId, const Variant& value, WORD quality, const FILETIME& timeStamp);
    Variant Value(const std::wstring& itemId) const;

    // Switches; an HRESULT of S_OK switches the failure off again.
    void SetServerState(OPCSERVERSTATE state);
    void FailStatus(HRESULT result);
    void FailOrganization(HRESULT result);
    // Interfaces the server's objects will not answer (server or group ones).
    void OmitInterface(const IID& iid);
    void RefuseGroups(HRESULT result);
    // The rate every group is granted; 0 grants the rate asked for.
    void ReviseRate(DWORD rate);
    void RejectItem(const std::wstring& itemId, HRESULT error);
    void FailAddItems(HRESULT result);
    void SetReadError(const std::wstring& itemId, HRESULT error);
    void FailReads(HRESULT result);      // synchronous and asynchronous
    void SetWriteError(const std::wstring& itemId, HRESULT error);
    void FailWrites(HRESULT result);     // synchronous and asynchronous
    void FailProperty(const std::wstring& itemId, DWORD propertyId, HRESULT error);
    void FailProperties(HRESULT result); // the whole property calls

    // Asynchronous results wait while paused (so that a request can still be
    // cancelled) and go out on resuming. WaitForCallbacks returns once every
    // queued result has been delivered (or the queue is paused); false after
    // `timeoutMs`.
    void PauseCallbacks();
    void ResumeCallbacks();
    bool WaitForCallbacks(int timeoutMs = 10000);

    std::vector<DaCall> Calls() const;
    std::size_t CountCalls(const std::string& method) const;
    void ClearCalls();
    // Groups added and not yet removed, over all connections.
    std::size_t GroupCount() const;
    // The active flag, update rate and dead band of the group of that name.
    bool GroupState(const std::wstring& name, bool& active, DWORD& rate, float& deadband) const;

private:
    template <class Field, class T>
    void Set(Field field, T value);
    // Sets the error under the key, or clears it for a success code.
    template <class Map, class Key>
    void SetError(Map map, const Key& key, HRESULT error);

    DaTestServerOptions options_;
    std::shared_ptr<DaTestState> state_;
};
