#pragma once

#include "connectivity/opcda/CTransaction.h"
#include "connectivity/opcda/OPCItemData.h"
#include "platform/com/OpcDaInterfaces.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CAsyncDataCallback;
class COPCItem;
class COPCServer;

// One OPC DA group on a connected server, with its items' data, the
// asynchronous requests it has registered and, while enabled, the sink for
// the server's callbacks. Made by COPCServer::createGroup and used on the
// thread that made it; the server calls the sink from a thread of its own,
// so the item data, the transactions and the receiver are shared under the
// group's lock. Owned by its creator; its items go first, its server after.
class COPCGroup
{
public:
    // Creation status bits: what could not be had when the group was made.
    static constexpr DWORD AddGroupFailed = 1;
    static constexpr DWORD NoSyncIO = 2;
    static constexpr DWORD NoAsyncIO = 4;
    static constexpr DWORD NoItemMgt = 8;

    // Adds the group on the server. A refusal does not throw: the group then
    // has creation status AddGroupFailed and no interface.
    COPCGroup(COPCServer& server, std::wstring name, bool active, DWORD requestedRate, DWORD& revisedRate,
              float deadband);
    virtual ~COPCGroup();
    COPCGroup(const COPCGroup&) = delete;
    COPCGroup& operator=(const COPCGroup&) = delete;

    DWORD getCreationStatus() const { return creationStatus_; }
    const std::wstring& getName() const { return name_; }
    COPCServer& getServer() const { return server_; }
    OPCHANDLE getServerHandle() const { return serverGroupHandle_; }

    // Adds the ids as items; returns how many were refused. items[i] and
    // errors[i] answer itemIds[i]: an item and 0, or null and the server's error.
    unsigned addItems(const std::vector<std::wstring>& itemIds, std::vector<std::unique_ptr<COPCItem>>& items,
                      std::vector<HRESULT>& errors, bool active);
    // One item; OPCException when it is refused.
    std::unique_ptr<COPCItem> addItem(const std::wstring& itemId, bool active);

    // Reads the items (of this group, none null) in one call and stores one
    // entry per answer under its client handle. Returns the read's result:
    // S_OK, S_FALSE when some item failed (its entry has the error and no
    // value), or the failure, with `results` untouched.
    HRESULT readSync(const std::vector<COPCItem*>& items, OPCItemDataMap& results, OPCDATASOURCE source);
    // The items' server handles in item order; OPCException for a null item.
    std::vector<OPCHANDLE> buildServerHandleList(const std::vector<COPCItem*>& items) const;
    // OPCException when the server refuses.
    HRESULT setState(DWORD requestedRate, DWORD& revisedRate, bool active, float deadband);

    // Subscribes the group's sink to the server's callbacks; `receiver` is
    // told about subscription changes until disableAsync.
    bool enableAsync(DataChangeReceiver* receiver);
    bool disableAsync();
    bool isAsyncEnabled() const;

    // Asynchronous requests. Each returns the registered transaction (owned by
    // the group until removeTransaction, cancelRefresh or the group's end).
    CTransaction* readAsync(const std::vector<COPCItem*>& items, CompletionReceiver* completion);
    CTransaction* refresh(OPCDATASOURCE source, CompletionReceiver* completion);
    // Cancels a pending request and deletes its transaction (the pointer is
    // cleared). False for null, for a transaction not registered here, and
    // when the server answers that it is too late.
    bool cancelRefresh(CTransaction*& transaction);
    // Deletes a registered transaction and clears the pointer; false when it
    // was not registered here.
    bool removeTransaction(CTransaction*& transaction);

    // For the group's items and sink.
    IOPCSyncIO* syncIO() const { return syncIO_.Get(); }
    IOPCAsyncIO2* asyncIO() const { return asyncIO_.Get(); }
    IOPCItemMgt* itemMgt() const { return itemMgt_.Get(); }
    OPCHANDLE nextClientHandle();
    // A new transaction with a fresh id, registered.
    template <class... Args>
    CTransaction* newTransaction(Args&&... args)
    {
        std::lock_guard lock(mutex_);
        return registerLocked(std::make_unique<CTransaction>(nextId(nextTransactionId_), std::forward<Args>(args)...));
    }
    // Called by an item that is going.
    void forgetItem(OPCHANDLE clientHandle);
    // The sink's access, under lock(): the item of a client handle (null when
    // unknown), a registered transaction (null when unknown), the receiver.
    std::recursive_mutex& lock() const { return mutex_; }
    COPCItem* findItemLocked(OPCHANDLE clientHandle) const;
    CTransaction* findTransactionLocked(DWORD transactionId) const;
    DataChangeReceiver* receiverLocked() const { return receiver_; }
    const OPCItemDataMap& itemDataLocked() const { return itemData_; }

private:
    static DWORD nextId(DWORD& counter);
    CTransaction* registerLocked(std::unique_ptr<CTransaction> transaction);
    bool removeLocked(CTransaction*& transaction);

    ComPtr<IOPCGroupStateMgt> groupState_;
    ComPtr<IOPCSyncIO> syncIO_;
    ComPtr<IOPCAsyncIO2> asyncIO_;
    ComPtr<IOPCItemMgt> itemMgt_;
    ComPtr<IConnectionPoint> connectionPoint_;
    OPCHANDLE serverGroupHandle_ = 0;
    COPCServer& server_;
    ComPtr<CAsyncDataCallback> sink_;
    OPCItemDataMap itemData_;
    std::map<DWORD, std::unique_ptr<CTransaction>> transactions_;
    std::wstring name_;
    DWORD cookie_ = 0;
    DWORD creationStatus_ = 0;
    DataChangeReceiver* receiver_ = nullptr;
    DWORD nextClientHandle_ = 0;
    DWORD nextTransactionId_ = 0;
    mutable std::recursive_mutex mutex_;
};
