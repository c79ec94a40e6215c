// The asynchronous path: the group's sink, transactions, reads, writes,
// refreshes, cancellation and subscriptions, answered from the stand-in
// server's own thread.
#include "DaFixture.h"
#include "connectivity/opcda/CAsyncDataCallback.h"
#include "connectivity/opcda/COPCGroup.h"
#include "connectivity/opcda/COPCHost.h"
#include "connectivity/opcda/COPCItem.h"
#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcda/OPCException.h"

#include <condition_variable>

namespace {

// Counts completions and remembers the thread they came on.
class CompletionWaiter : public CompletionReceiver
{
public:
    // Runs on the server's callback thread, or on the requesting thread when the request completes
    // at once. The lock guards the fields against the test reading them meanwhile.
    void requestCompleted(CTransaction& transaction) override
    {
        std::lock_guard lock(mutex_);
        ++count_;
        thread_ = std::this_thread::get_id();
        // Sampled during the call, so a test can tell that the transaction was already marked
        // completed when the receiver was told, not just some time later.
        completed_ = transaction.isCompleted();
        arrived_.notify_all();
    }
    // True once `count` completions have come, false after the bounded wait.
    bool WaitFor(int count = 1)
    {
        // The condition is checked before waiting, so a completion that came earlier is not
        // missed. The count runs over the waiter's whole life: after one completion, WaitFor(1)
        // returns true at once.
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, CallbackTimeout, [&] { return count_ >= count; });
    }
    int Count() const
    {
        std::lock_guard lock(mutex_);
        return count_;
    }
    std::thread::id Thread() const
    {
        std::lock_guard lock(mutex_);
        return thread_;
    }
    bool SawCompleted() const
    {
        std::lock_guard lock(mutex_);
        return completed_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    int count_ = 0;
    std::thread::id thread_;
    bool completed_ = false;
};

// Keeps the item names and values of every subscription change.
class ChangeRecorder : public DataChangeReceiver
{
public:
    void valuesChanged(COPCGroup&, const OPCItemDataMap& changes) override
    {
        std::lock_guard lock(mutex_);
        // One call may carry several items, and each becomes its own entry. Data without an item
        // is recorded as "?" instead of following a null pointer.
        for (const auto& [handle, data] : changes)
            changes_.emplace_back(data->item ? data->item->getName() : L"?", data->value);
        arrived_.notify_all();
    }
    // Waits for the total number of recorded items, not of calls: two items in one call satisfy a
    // count of 2 just as two calls do.
    bool WaitFor(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, CallbackTimeout, [&] { return changes_.size() >= count; });
    }
    std::vector<std::pair<std::wstring, Variant>> Changes() const
    {
        // Returns a copy made under the lock, so the caller can compare it while further changes
        // arrive.
        std::lock_guard lock(mutex_);
        return changes_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::pair<std::wstring, Variant>> changes_;
};

// Members are destroyed in reverse order of declaration, so items go before their group, the group
// before its connection, and the COM set-up last. The options stand before the server because the
// server is built from them.
class OpcDaAsyncTest : public testing::Test
{
protected:
    OpcDaAsyncTest() : options_(TestServerOptions(L"Test.Async")), server_(options_)
    {
        // PV may be read but not written, which the write test uses to get a refusal. CV takes the
        // default access and is written there successfully.
        server_.AddItem(L"Loop1.PV", Variant::R8(42.5), OPC_READABLE);
        server_.AddItem(L"Loop1.CV", Variant::I4(7));
    }
    void SetUp() override
    {
        ASSERT_EQ(com_.Result(), S_OK);
        connection_ = CLocalHost().openServer(options_.classId);
        ASSERT_NE(connection_, nullptr);
        DWORD revised = 0;
        group_ = connection_->createGroup(L"LP1_Async", true, 1000, revised, 0.0f);
        std::vector<HRESULT> errors;
        // PV() and CV() rely on the items coming back in the order in which they are named here.
        ASSERT_EQ(group_->addItems({L"Loop1.PV", L"Loop1.CV"}, items_, errors, true), 0u);
    }
    void TearDown() override
    {
        // Items go before the group they were created for. A test may already have released both;
        // clearing an empty vector and resetting an empty pointer then do nothing.
        items_.clear();
        group_.reset();
    }
    COPCItem& PV() { return *items_[0]; }
    COPCItem& CV() { return *items_[1]; }

    ComThread com_;
    DaTestServerOptions options_;
    DaTestServer server_;
    std::unique_ptr<COPCServer> connection_;
    std::unique_ptr<COPCGroup> group_;
    std::vector<std::unique_ptr<COPCItem>> items_;
};

} // namespace

TEST_F(OpcDaAsyncTest, NotificationIsEnabledOnceAndDisabledOnce)
{
    EXPECT_FALSE(group_->isAsyncEnabled());
    // The calls do not tolerate being out of turn: disabling what is not enabled throws, and so
    // does enabling twice.
    EXPECT_EQ(ReasonOf([&] { group_->disableAsync(); }), L"COPCGroup::disableAsync: async is not enabled");
    EXPECT_TRUE(group_->enableAsync(nullptr));
    EXPECT_EQ(ReasonOf([&] { group_->enableAsync(nullptr); }), L"COPCGroup::enableAsync: async already enabled");
    EXPECT_TRUE(group_->disableAsync());
    EXPECT_FALSE(group_->isAsyncEnabled());
    // Left enabled on purpose or not, the group is released in this state by TearDown.
    EXPECT_TRUE(group_->enableAsync(nullptr)) << "enabled again after disabling";
}

TEST_F(OpcDaAsyncTest, AsyncReadCompletesThroughTheCallbackOnTheServersThread)
{
    group_->enableAsync(nullptr);
    // One item of the two fails at the read. The request as a whole still goes through, and the
    // error must appear on that item alone.
    server_.SetReadError(L"Loop1.CV", OPC_E_BADRIGHTS);
    CompletionWaiter waiter;
    CTransaction* transaction = group_->readAsync({&PV(), &CV()}, &waiter);
    ASSERT_NE(transaction, nullptr);
    // A real cancel id shows that the server accepted the request and will answer later.
    EXPECT_NE(transaction->getCancelId(), CTransaction::NoCancelId);
    ASSERT_TRUE(waiter.WaitFor());
    EXPECT_TRUE(transaction->isCompleted());
    EXPECT_TRUE(waiter.SawCompleted());
    // The answer comes on another thread than the one that made the request, so a receiver needs
    // its own locking.
    EXPECT_NE(waiter.Thread(), std::this_thread::get_id());

    const OPCItemData* pv = transaction->findItemData(&PV());
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->value, Variant::R8(42.5));
    EXPECT_EQ(pv->quality, OPC_QUALITY_GOOD);
    EXPECT_EQ(pv->item, &PV());
    const OPCItemData* cv = transaction->findItemData(&CV());
    ASSERT_NE(cv, nullptr);
    EXPECT_EQ(cv->error, OPC_E_BADRIGHTS);
    EXPECT_TRUE(cv->value.IsEmpty());

    // The pointer is taken by reference and set to null on removal, so the caller keeps no stale
    // pointer. The second call then finds null and returns false.
    EXPECT_TRUE(group_->removeTransaction(transaction));
    EXPECT_EQ(transaction, nullptr);
    EXPECT_FALSE(group_->removeTransaction(transaction));
}

TEST_F(OpcDaAsyncTest, ARequestWhoseItemsAllFailCompletesAtOnce)
{
    group_->enableAsync(nullptr);
    // An item the server does not know: its handle is not one the server gave.
    COPCItem stranger(*group_, L"Loop9.PV", group_->nextClientHandle(), 999);
    CompletionWaiter waiter;
    // With no item accepted there is no callback to wait for. The group completes the transaction
    // itself before readAsync returns, so the result is read here without waiting, and the
    // receiver runs on this same thread.
    CTransaction* transaction = group_->readAsync({&stranger}, &waiter);
    EXPECT_TRUE(transaction->isCompleted());
    EXPECT_EQ(waiter.Count(), 1);
    EXPECT_EQ(waiter.Thread(), std::this_thread::get_id());
    ASSERT_NE(transaction->findItemData(&stranger), nullptr);
    EXPECT_EQ(transaction->findItemData(&stranger)->error, OPC_E_INVALIDHANDLE);
}

TEST_F(OpcDaAsyncTest, AsyncWriteCompletesWithEachItemsOutcome)
{
    group_->enableAsync(nullptr);
    CompletionWaiter waiter;
    CTransaction* written = CV().writeAsync(Variant::I4(11), &waiter);
    ASSERT_TRUE(waiter.WaitFor());
    // The value has reached the server by the time the completion arrives, so it can be checked
    // right after the wait.
    EXPECT_EQ(server_.Value(L"Loop1.CV"), Variant::I4(11));
    ASSERT_NE(written->findItemData(&CV()), nullptr);
    EXPECT_EQ(written->findItemData(&CV())->error, S_OK);
    EXPECT_NE(waiter.Thread(), std::this_thread::get_id());

    // Refused at the request (not writeable): completed at once with the error.
    CompletionWaiter refusedWaiter;
    CTransaction* refused = PV().writeAsync(Variant::R8(1.0), &refusedWaiter);
    EXPECT_TRUE(refused->isCompleted());
    EXPECT_EQ(refusedWaiter.Count(), 1);
    EXPECT_EQ(refused->findItemData(&PV())->error, OPC_E_BADRIGHTS);
}

TEST_F(OpcDaAsyncTest, RequestsThatTheServerRefusesThrowAndRegisterNothing)
{
    // Notification has not been enabled yet, so the server has no sink to answer to and the read
    // fails at the request.
    EXPECT_EQ(ReasonOf([&] { group_->readAsync({&PV()}, nullptr); }), L"COPCGroup::readAsync: async read FAILED")
        << "no sink advised";
    group_->enableAsync(nullptr);
    // The failing reads also make the refresh below fail, each with the text of its own method.
    server_.FailReads(E_FAIL);
    server_.FailWrites(E_FAIL);
    EXPECT_EQ(ReasonOf([&] { PV().readAsync(nullptr); }), L"COPCGroup::readAsync: async read FAILED");
    EXPECT_EQ(ReasonOf([&] { group_->refresh(OPC_DS_CACHE, nullptr); }), L"COPCGroup::refresh: refresh FAILED");
    EXPECT_EQ(ReasonOf([&] { CV().writeAsync(Variant::I4(1), nullptr); }), L"COPCItem::writeAsync: async write FAILED");
    // The different text shows that the null item is caught while the handle list is built, even
    // though reads are still set to fail.
    EXPECT_EQ(ReasonOf([&] { group_->readAsync({&PV(), nullptr}, nullptr); }),
              L"COPCGroup::buildServerHandleList: item is nullptr");
}

TEST_F(OpcDaAsyncTest, RefreshDeliversEveryItemIntoItsTransaction)
{
    group_->enableAsync(nullptr);
    CompletionWaiter waiter;
    // A refresh names no items. The transaction gets an entry for each of the group's two items,
    // and the chosen source is passed on to the server.
    CTransaction* transaction = group_->refresh(OPC_DS_DEVICE, &waiter);
    ASSERT_TRUE(waiter.WaitFor());
    ASSERT_EQ(transaction->itemData().size(), 2u);
    EXPECT_EQ(transaction->findItemData(&PV())->value, Variant::R8(42.5));
    EXPECT_EQ(transaction->findItemData(&CV())->value, Variant::I4(7));
    EXPECT_EQ(server_.Calls().back().source, static_cast<DWORD>(OPC_DS_DEVICE));
}

TEST_F(OpcDaAsyncTest, APendingRefreshCanBeCancelledOnce)
{
    group_->enableAsync(nullptr);
    CompletionWaiter waiter;
    // Holding the callbacks back keeps the refresh pending. Without this the answer could arrive
    // before the cancellation.
    server_.PauseCallbacks();
    CTransaction* transaction = group_->refresh(OPC_DS_CACHE, &waiter);
    EXPECT_TRUE(group_->cancelRefresh(transaction));
    EXPECT_EQ(transaction, nullptr);
    // This transaction was never registered with the group and lives on the stack, so the group
    // must turn it down and leave it alone. The separate pointer is needed because cancelRefresh
    // takes it by reference.
    CTransaction foreign(77, nullptr);
    CTransaction* notRegistered = &foreign;
    EXPECT_FALSE(group_->cancelRefresh(notRegistered));
    server_.ResumeCallbacks();
    // Waiting until the released callbacks have run gives the count of 0 its meaning; checked
    // earlier, it would prove nothing.
    ASSERT_TRUE(server_.WaitForCallbacks());
    EXPECT_EQ(waiter.Count(), 0);

    // Too late once the server has answered.
    CTransaction* answered = group_->refresh(OPC_DS_CACHE, &waiter);
    ASSERT_TRUE(waiter.WaitFor());
    // The waiter is told from inside the callback. This second wait lets the callback finish
    // before cancelRefresh removes the transaction it works on.
    ASSERT_TRUE(server_.WaitForCallbacks());
    EXPECT_FALSE(group_->cancelRefresh(answered));
    EXPECT_EQ(answered, nullptr) << "removed all the same";

    // With the recorded calls cleared, an empty list afterwards shows that a null transaction is
    // turned down without asking the server.
    server_.ClearCalls();
    CTransaction* none = nullptr;
    EXPECT_FALSE(group_->cancelRefresh(none));
    EXPECT_TRUE(server_.Calls().empty());
}

TEST_F(OpcDaAsyncTest, SubscriptionChangesReachTheReceiverWhileEnabled)
{
    ChangeRecorder recorder;
    group_->enableAsync(&recorder);
    server_.SetValue(L"Loop1.CV", Variant::I4(12));
    server_.SetValue(L"Loop1.PV", Variant::R8(43.0));
    ASSERT_TRUE(recorder.WaitFor(2));
    // The changes are expected in the order in which the values were set, CV first, not in the
    // order of the items in the group.
    const std::vector<std::pair<std::wstring, Variant>> expected{{L"Loop1.CV", Variant::I4(12)},
                                                                {L"Loop1.PV", Variant::R8(43.0)}};
    EXPECT_EQ(recorder.Changes(), expected);

    group_->disableAsync();
    server_.SetValue(L"Loop1.CV", Variant::I4(13));
    // The server must have had its chance to deliver before the count is read again. It stays at
    // 2, so the 13 was not passed on.
    ASSERT_TRUE(server_.WaitForCallbacks());
    EXPECT_EQ(recorder.Changes().size(), 2u);
}

TEST_F(OpcDaAsyncTest, AGroupDeletedWithResultsStillQueuedIsNeverCalledBack)
{
    ChangeRecorder recorder;
    group_->enableAsync(&recorder);
    CompletionWaiter waiter;
    // Callbacks are held back so that the read's answer and the value change are both outstanding
    // when the group goes away.
    server_.PauseCallbacks();
    group_->readAsync({&PV(), &CV()}, &waiter);
    server_.SetValue(L"Loop1.PV", Variant::R8(1.0));
    // Same order as in TearDown. The waiter and the recorder stay alive to the end of the test, so
    // a call that still came would be counted.
    items_.clear();
    group_.reset();
    server_.ResumeCallbacks();
    ASSERT_TRUE(server_.WaitForCallbacks());
    EXPECT_EQ(waiter.Count(), 0);
    EXPECT_TRUE(recorder.Changes().empty());
}

TEST_F(OpcDaAsyncTest, TheSinkAnswersItsInterfacesAndUnknownTransactions)
{
    // The sink is made directly on the group, without enableAsync, so its methods can be called by
    // hand. The pointer holds the single reference that the counts below start from.
    const ComPtr<CAsyncDataCallback> sink(new CAsyncDataCallback(*group_));
    struct Case
    {
        IID iid;
        HRESULT result;
    };
    for (const Case& c : {Case{IUnknown::iid, S_OK}, Case{IOPCDataCallback::iid, S_OK},
                          Case{IOPCServer::iid, E_NOINTERFACE}}) {
        // Starts as a non-null value, so the failing case shows that QueryInterface itself sets
        // the result to null.
        void* out = &out;
        EXPECT_EQ(sink->QueryInterface(c.iid, &out), c.result);
        if (SUCCEEDED(c.result)) {
            EXPECT_EQ(out, static_cast<IOPCDataCallback*>(sink.Get()));
            // A successful query has added a reference. Giving it back keeps the count at 1, which
            // the AddRef below turns into 2.
            sink->Release();
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
    EXPECT_EQ(sink->QueryInterface(IUnknown::iid, nullptr), E_INVALIDARG);
    EXPECT_EQ(sink->AddRef(), 2u);
    EXPECT_EQ(sink->Release(), 1u);

    // The lists run in parallel: entry 0 of each describes the same item, here PV by its client
    // handle.
    const std::vector<OPCHANDLE> handles{PV().getClientHandle()};
    const std::vector<Variant> values{Variant::R8(1.0)};
    const std::vector<WORD> qualities{OPC_QUALITY_GOOD};
    const std::vector<FILETIME> times{FileTimeNow()};
    const std::vector<HRESULT> errors{S_OK};
    // No transaction 4711 is registered with the group. The three kinds of answer differ in what
    // they return for it: E_FAIL for a refresh, S_FALSE for a read and S_OK for a write.
    EXPECT_EQ(sink->OnDataChange(4711, 0, S_OK, S_OK, handles, values, qualities, times, errors), E_FAIL);
    EXPECT_EQ(sink->OnReadComplete(4711, 0, S_OK, S_OK, handles, values, qualities, times, errors), S_FALSE);
    EXPECT_EQ(sink->OnWriteComplete(4711, 0, S_OK, handles, errors), S_OK);
    // Transaction 0 marks a subscription change, not the answer to a refresh, so no transaction is
    // looked up.
    EXPECT_EQ(sink->OnDataChange(0, 0, S_OK, S_OK, handles, values, qualities, times, errors), S_OK)
        << "a change without a receiver is dropped";
    EXPECT_EQ(sink->OnCancelComplete(4711, 0), S_OK);

    sink->detach();
    // The very call that gave E_FAIL above now gives S_OK, because after detach the group is no
    // longer asked about the transaction.
    EXPECT_EQ(sink->OnDataChange(4711, 0, S_OK, S_OK, handles, values, qualities, times, errors), S_OK)
        << "a detached sink touches no group";
}

TEST_F(OpcDaAsyncTest, TransactionsUpdateOnlyTheirOwnItems)
{
    // Built by hand for PV alone. The item is known from the start, but looking it up gives null
    // until a value or an error has been set.
    CTransaction transaction(1, {&PV()}, nullptr);
    EXPECT_EQ(transaction.findItemData(&PV()), nullptr) << "an entry without data";
    transaction.setItemValue(&PV(), Variant::R8(2.0), OPC_QUALITY_UNCERTAIN, FILETIME(), S_OK);
    // Setting the error afterwards replaces just the error: S_OK becomes E_FAIL while the value
    // 2.0 stays.
    transaction.setItemError(&PV(), E_FAIL);
    ASSERT_NE(transaction.findItemData(&PV()), nullptr);
    EXPECT_EQ(transaction.findItemData(&PV())->value, Variant::R8(2.0));
    EXPECT_EQ(transaction.findItemData(&PV())->error, E_FAIL);
    // CV was not among the items given at construction. Setting data for it throws and does not
    // add an entry.
    EXPECT_EQ(ReasonOf([&] { transaction.setItemValue(&CV(), Variant(), 0, FILETIME(), S_OK); }),
              L"CTransaction::setItemValue: FAILED to find OPC item in OPC data map");
    EXPECT_EQ(ReasonOf([&] { transaction.setItemError(&CV(), E_FAIL); }),
              L"CTransaction::setItemError: FAILED to find OPC item in OPC data map");
    // Storing results does not complete a transaction; that takes the separate call to
    // markCompleted.
    EXPECT_FALSE(transaction.isCompleted());
    transaction.markCompleted();
    EXPECT_TRUE(transaction.isCompleted());
}
