#pragma once

#include "connectivity/opcda/OPCItemData.h"
#include "platform/com/OpcDaInterfaces.h"

#include <mutex>

class COPCGroup;

// A group's sink for the server's callbacks: completed asynchronous reads,
// writes and refreshes go into their transactions, subscription changes to
// the group's DataChangeReceiver. Called on a thread of the server. No
// exception leaves a callback: a failure is written to the program log and
// answered with E_FAIL. Once its group has detached it, callbacks are
// answered without touching the group.
class CAsyncDataCallback final : public IOPCDataCallback
{
public:
    explicit CAsyncDataCallback(COPCGroup& group);

    // IUnknown and IOPCDataCallback, each with a reference; E_NOINTERFACE
    // otherwise, E_INVALIDARG without an out pointer.
    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override;
    // Deletes the sink when the count reaches 0.
    ULONG Release() override;

    HRESULT OnDataChange(DWORD transactionId, OPCHANDLE clientGroup, HRESULT masterQuality, HRESULT masterError,
                         const std::vector<OPCHANDLE>& clientItems, const std::vector<Variant>& values,
                         const std::vector<WORD>& qualities, const std::vector<FILETIME>& timeStamps,
                         const std::vector<HRESULT>& errors) override;
    HRESULT OnReadComplete(DWORD transactionId, OPCHANDLE clientGroup, HRESULT masterQuality, HRESULT masterError,
                           const std::vector<OPCHANDLE>& clientItems, const std::vector<Variant>& values,
                           const std::vector<WORD>& qualities, const std::vector<FILETIME>& timeStamps,
                           const std::vector<HRESULT>& errors) override;
    HRESULT OnWriteComplete(DWORD transactionId, OPCHANDLE clientGroup, HRESULT masterError,
                            const std::vector<OPCHANDLE>& clientItems, const std::vector<HRESULT>& errors) override;
    HRESULT OnCancelComplete(DWORD transactionId, OPCHANDLE clientGroup) override;

    // The group is going; waits for a callback in progress to end.
    void detach();

private:
    ~CAsyncDataCallback() override = default;

    struct Reported
    {
        const std::vector<OPCHANDLE>& clientItems;
        const std::vector<Variant>& values;
        const std::vector<WORD>& qualities;
        const std::vector<FILETIME>& timeStamps;
        const std::vector<HRESULT>& errors;
    };
    // Runs a callback's work on the group under the sink's and the group's
    // locks; nothing once detached.
    template <class Work>
    HRESULT dispatch(Work work);
    // Stores the reported items into `target` (see the .cpp).
    void store(COPCGroup& group, OPCItemDataMap& target, const Reported& reported) const;

    std::mutex mutex_; // held through each callback; guards group_
    COPCGroup* group_;
    ComRefCount references_;
};
