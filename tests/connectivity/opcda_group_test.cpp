// OPC DA groups and items with synchronous I/O and item properties.
#include "DaFixture.h"
#include "connectivity/opcda/COPCGroup.h"
#include "connectivity/opcda/COPCHost.h"
#include "connectivity/opcda/COPCItem.h"
#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcda/OPCException.h"

#include <functional>

namespace {

// A connected stand-in server with three items, and helpers for its groups.
class OpcDaGroupTest : public testing::Test
{
protected:
    // The options must be declared before the server, because members initialise in declaration
    // order and server_ is built from options_. The same options later give SetUp the class id to
    // open.
    OpcDaGroupTest() : options_(TestServerOptions(L"Test.Group")), server_(options_)
    {
        // The explicit right makes Loop1.PV read-only, so writing it fails in ItemReadsAndWrites.
        // The two items below leave the argument out and come out readable and writeable, as the
        // property test checks for Loop1.SP.
        server_.AddItem(L"Loop1.PV", Variant::R8(42.5), OPC_READABLE);
        server_.AddItem(L"Loop1.SP", Variant::R4(40.0f));
        server_.AddItem(L"Loop1.CV", Variant::I4(7));
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // connection_ without a null check.
        ASSERT_EQ(com_.Result(), S_OK);
        connection_ = CLocalHost().openServer(options_.classId);
        ASSERT_NE(connection_, nullptr);
    }

    // The revised rate is dropped here; tests that care about it call createGroup themselves. A
    // group the server refused still comes back as an object, so a non-null result is no proof of
    // success. Look at getCreationStatus instead.
    std::unique_ptr<COPCGroup> NewGroup(DWORD rate = 1000, bool active = true)
    {
        DWORD revised = 0;
        return connection_->createGroup(L"LP1_Inputs", active, rate, revised, 0.0f);
    }
    // Adds ids to a group and returns the accepted items in id order.
    std::vector<std::unique_ptr<COPCItem>> Add(COPCGroup& group, const std::vector<std::wstring>& ids)
    {
        // The zero expected below is the number of refused ids, so this helper suits just the
        // tests in which the server accepts the whole list. A refusal is recorded as a failure,
        // but the items are still returned.
        std::vector<std::unique_ptr<COPCItem>> items;
        std::vector<HRESULT> errors;
        EXPECT_EQ(group.addItems(ids, items, errors, true), 0u);
        return items;
    }
    // The result borrows the items and keeps their order. The vector of owners must outlive the
    // call that uses the pointers.
    static std::vector<COPCItem*> Pointers(const std::vector<std::unique_ptr<COPCItem>>& items)
    {
        std::vector<COPCItem*> pointers;
        for (const auto& item : items)
            pointers.push_back(item.get());
        return pointers;
    }

    // Members are destroyed in reverse order: the connection goes first, then the server, and com_
    // last. Groups and items are locals of the test bodies and are gone before any of these.
    ComThread com_;
    DaTestServerOptions options_;
    DaTestServer server_;
    std::unique_ptr<COPCServer> connection_;
};

} // namespace

// createGroup returns an object in each of these cases and reports what is lacking as bits, so
// several shortages can show at once.
TEST_F(OpcDaGroupTest, CreationStatusNamesWhatTheServerWithheld)
{
    struct Case
    {
        // Runs on a new server before the client connects, so the shortage is in place when the
        // group is created.
        std::function<void(DaTestServer&)> withhold;
        DWORD status;
    };
    const Case cases[] = {
        {[](DaTestServer&) {}, 0},
        {[](DaTestServer& s) { s.RefuseGroups(E_OUTOFMEMORY); }, COPCGroup::AddGroupFailed},
        {[](DaTestServer& s) { s.OmitInterface(IOPCSyncIO::iid); }, COPCGroup::NoSyncIO},
        {[](DaTestServer& s) { s.OmitInterface(IOPCAsyncIO2::iid); }, COPCGroup::NoAsyncIO},
        {[](DaTestServer& s) {
             // Two omissions at once show that the status bits are combined and the first shortage
             // does not hide the second.
             s.OmitInterface(IOPCItemMgt::iid);
             s.OmitInterface(IOPCSyncIO::iid);
         },
         COPCGroup::NoSyncIO | COPCGroup::NoItemMgt},
    };
    for (const Case& c : cases) {
        const DaTestServerOptions options = TestServerOptions(L"Test.Group.Status");
        DaTestServer server(options);
        c.withhold(server);
        const std::unique_ptr<COPCServer> connection = CLocalHost().openServer(options.classId);
        // A recognisable start value: if AddGroup is refused, createGroup must leave it alone, so
        // 12345 is expected back. Otherwise the requested 500 replaces it.
        DWORD revised = 12345;
        const std::unique_ptr<COPCGroup> group = connection->createGroup(L"G", true, 500, revised, 0.0f);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->getCreationStatus(), c.status);
        // The bitwise test binds tighter than the conditional operator. A status of NoSyncIO has
        // no AddGroupFailed bit and therefore expects 500.
        EXPECT_EQ(revised, c.status & COPCGroup::AddGroupFailed ? 12345u : 500u);
        // A group that merely lacks an interface does exist at the server and is counted there; a
        // refused one leaves nothing behind.
        EXPECT_EQ(server.GroupCount(), c.status & COPCGroup::AddGroupFailed ? 0u : 1u);
    }
}

TEST_F(OpcDaGroupTest, AGroupWithoutAsyncIoStillReadsAndWritesSynchronously)
{
    server_.OmitInterface(IOPCAsyncIO2::iid);
    const std::unique_ptr<COPCGroup> group = NewGroup();
    ASSERT_EQ(group->getCreationStatus(), COPCGroup::NoAsyncIO);
    // Items come back in id order, so items[1] is Loop1.CV, the writeable one of the two.
    const auto items = Add(*group, {L"Loop1.PV", L"Loop1.CV"});
    OPCItemDataMap results;
    EXPECT_EQ(group->readSync(Pointers(items), results, OPC_DS_DEVICE), S_OK);
    EXPECT_EQ(results.size(), 2u);
    EXPECT_TRUE(items[1]->writeSync(Variant::I4(8)));
    EXPECT_EQ(server_.Value(L"Loop1.CV"), Variant::I4(8));
    // The lack of asynchronous I/O surfaces when it is used, as an exception whose reason text
    // ReasonOf hands back for comparison.
    EXPECT_EQ(ReasonOf([&] { group->readAsync(Pointers(items), nullptr); }),
              L"COPCGroup::readAsync: async read FAILED");
}

TEST_F(OpcDaGroupTest, GroupsOperationsFailWithoutTheInterfaceTheyNeed)
{
    // The refusal leaves a group object with no server group behind it. Below, readSync answers
    // with an error code while the other operations throw, so callers have to handle both styles.
    server_.RefuseGroups(E_FAIL);
    const std::unique_ptr<COPCGroup> group = NewGroup();
    std::vector<std::unique_ptr<COPCItem>> items;
    std::vector<HRESULT> errors;
    EXPECT_EQ(ReasonOf([&] { group->addItems({L"Loop1.PV"}, items, errors, true); }),
              L"COPCGroup::addItems: FAILED to add items");
    OPCItemDataMap results;
    // An empty item list is no shortcut to success: the lack of the interface is still reported.
    EXPECT_EQ(group->readSync({}, results, OPC_DS_DEVICE), E_NOINTERFACE);
    DWORD revised = 0;
    EXPECT_EQ(ReasonOf([&] { group->setState(100, revised, true, 0.0f); }),
              L"COPCGroup::setState: FAILED to set group state");
    EXPECT_EQ(ReasonOf([&] { group->enableAsync(nullptr); }),
              L"COPCGroup::enableAsync: could not get IID_IConnectionPointContainer");
    // Clearing the record first makes the zero count below prove that refresh gave up before
    // anything reached the server.
    server_.ClearCalls();
    EXPECT_EQ(ReasonOf([&] { group->refresh(OPC_DS_CACHE, nullptr); }), L"COPCGroup::refresh: refresh FAILED");
    EXPECT_EQ(server_.Calls().size(), 0u);
}

TEST_F(OpcDaGroupTest, TheServerMayReviseTheRateAndSetStateChangesIt)
{
    // From here the server answers 2000 whatever rate is asked for, so the 1000 requested below
    // comes back as 2000.
    server_.ReviseRate(2000);
    DWORD revised = 0;
    const std::unique_ptr<COPCGroup> group = connection_->createGroup(L"LP1_In", false, 1000, revised, 2.5f);
    EXPECT_EQ(revised, 2000u);
    // The start values differ from the expected ones (true against false, 0 against 2.5), so
    // outputs that were never filled in would fail the checks.
    bool active = true;
    DWORD rate = 0;
    float deadband = 0.0f;
    ASSERT_TRUE(server_.GroupState(L"LP1_In", active, rate, deadband));
    EXPECT_FALSE(active);
    EXPECT_EQ(deadband, 2.5f);

    // Zero ends the revision, and the 250 requested next is granted as it stands.
    server_.ReviseRate(0);
    EXPECT_EQ(group->setState(250, revised, true, 0.0f), S_OK);
    EXPECT_EQ(revised, 250u);
    ASSERT_TRUE(server_.GroupState(L"LP1_In", active, rate, deadband));
    EXPECT_TRUE(active);
    EXPECT_EQ(rate, 250u);
    // The deadband is a percentage from 0 to 100 in OPC DA, so 150 is refused, and setState turns
    // that refusal into an exception.
    EXPECT_EQ(ReasonOf([&] { group->setState(250, revised, true, 150.0f); }),
              L"COPCGroup::setState: FAILED to set group state");
}

TEST_F(OpcDaGroupTest, AddItemsKeepsThePositionsOfRefusedItems)
{
    server_.RejectItem(L"Loop1.SP", OPC_E_BADTYPE);
    const std::unique_ptr<COPCGroup> group = NewGroup();
    std::vector<std::unique_ptr<COPCItem>> items;
    std::vector<HRESULT> errors;
    // The return value counts refusals: one of three ids is turned down, so 1 is returned and the
    // call as a whole does not throw.
    EXPECT_EQ(group->addItems({L"Loop1.PV", L"Loop1.SP", L"Loop1.CV"}, items, errors, true), 1u);
    // Both output vectors run parallel to the ids. A refused id keeps its slot as a null item with
    // its error beside it, so callers must test for null before using an entry.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_NE(items[0], nullptr);
    EXPECT_EQ(items[1], nullptr);
    EXPECT_NE(items[2], nullptr);
    EXPECT_EQ(errors, (std::vector<HRESULT>{S_OK, OPC_E_BADTYPE, S_OK}));

    EXPECT_EQ(items[0]->getName(), L"Loop1.PV");
    EXPECT_EQ(items[0]->getDataType(), VT_R8);
    EXPECT_EQ(items[0]->getAccessRights(), OPC_READABLE);
    EXPECT_EQ(items[2]->getDataType(), VT_I4);
    // Read results are keyed by client handle, so two items sharing one would overwrite each
    // other's entry.
    EXPECT_NE(items[0]->getClientHandle(), items[2]->getClientHandle());
    EXPECT_NE(items[0]->getServerHandle(), 0u);

    // With a single item there is no error list to fill, so addItem throws where addItems would
    // merely count the refusal.
    EXPECT_EQ(ReasonOf([&] { group->addItem(L"Loop1.SP", true); }), L"COPCGroup::addItem: FAILED to add item");
    EXPECT_EQ(group->addItem(L"Loop1.CV", true)->getName(), L"Loop1.CV");
    // This fails the whole call rather than one item, and that makes addItems throw instead of
    // returning a count.
    server_.FailAddItems(E_FAIL);
    EXPECT_EQ(ReasonOf([&] { group->addItems({L"Loop1.PV"}, items, errors, true); }),
              L"COPCGroup::addItems: FAILED to add items");
}

TEST_F(OpcDaGroupTest, DeletingItemsAndTheGroupRemovesThemAtTheServer)
{
    {
        const std::unique_ptr<COPCGroup> group = NewGroup();
        // Declared after the group, the items are destroyed before it, so a group is still there
        // when they are removed.
        auto items = Add(*group, {L"Loop1.PV", L"Loop1.CV"});
        server_.ClearCalls();
        // Each item removes itself in its destructor. Two items therefore cost two RemoveItems
        // calls, not one shared call, and the group stays.
        items.clear();
        EXPECT_EQ(server_.CountCalls("RemoveItems"), 2u);
        EXPECT_EQ(server_.GroupCount(), 1u);
    }
    // The group's destructor ran at the closing brace above and removed the server group exactly
    // once.
    EXPECT_EQ(server_.CountCalls("RemoveGroup"), 1u);
    EXPECT_EQ(server_.GroupCount(), 0u);
}

TEST_F(OpcDaGroupTest, OneReadFromTheDeviceCoversTheGroupAndPerItemErrorsKeepTheirPlace)
{
    const std::unique_ptr<COPCGroup> group = NewGroup();
    const auto items = Add(*group, {L"Loop1.PV", L"Loop1.SP", L"Loop1.CV"});
    const FILETIME stamp = FileTimeFromTicks(133537700967890000ULL);
    // The value changes after the items were added, with a quality and a time of its own, so the
    // checks below can tell a fresh reading from defaults.
    server_.SetValue(L"Loop1.PV", Variant::R8(43.25), OPC_QUALITY_LOCAL_OVERRIDE, stamp);
    server_.SetReadError(L"Loop1.SP", OPC_E_BADRIGHTS);
    server_.ClearCalls();

    OPCItemDataMap results;
    // S_FALSE means that the call went through but at least one item has an error. The results
    // still hold an entry for each of the three items.
    EXPECT_EQ(group->readSync(Pointers(items), results, OPC_DS_DEVICE), S_FALSE);
    // Three items travel in one SyncRead. Reading them one at a time would give three calls here.
    ASSERT_EQ(server_.Calls().size(), 1u);
    EXPECT_EQ(server_.Calls()[0].method, "SyncRead");
    EXPECT_EQ(server_.Calls()[0].source, static_cast<DWORD>(OPC_DS_DEVICE));
    EXPECT_EQ(server_.Calls()[0].itemIds.size(), 3u);

    ASSERT_EQ(results.size(), 3u);
    const OPCItemData& pv = *results.at(items[0]->getClientHandle());
    EXPECT_EQ(pv.item, items[0].get());
    EXPECT_EQ(pv.value, Variant::R8(43.25));
    EXPECT_EQ(pv.quality, OPC_QUALITY_LOCAL_OVERRIDE);
    EXPECT_EQ(pv.timeStamp, stamp);
    EXPECT_EQ(pv.error, S_OK);
    const OPCItemData& sp = *results.at(items[1]->getClientHandle());
    // A failed item gets an entry with an empty value and quality 0, so the error field must be
    // checked before the value is used.
    EXPECT_TRUE(sp.value.IsEmpty());
    EXPECT_EQ(sp.quality, 0);
    EXPECT_EQ(sp.error, OPC_E_BADRIGHTS);
    EXPECT_EQ(results.at(items[2]->getClientHandle())->value, Variant::I4(7));

    // A later read replaces the entries.
    server_.SetReadError(L"Loop1.SP", S_OK);
    // With the item error gone the same list yields S_OK instead of S_FALSE, this time from the
    // cache.
    EXPECT_EQ(group->readSync(Pointers(items), results, OPC_DS_CACHE), S_OK);
    EXPECT_EQ(results.at(items[1]->getClientHandle())->value, Variant::R4(40.0f));
}

TEST_F(OpcDaGroupTest, ReadsThatCannotStartChangeNothing)
{
    const std::unique_ptr<COPCGroup> group = NewGroup();
    auto items = Add(*group, {L"Loop1.PV", L"Loop1.CV"});
    OPCItemDataMap results;
    server_.ClearCalls();
    // The list is checked as a whole before sending: the first item is valid, yet it is not read
    // either.
    EXPECT_EQ(ReasonOf([&] { group->readSync({items[0].get(), nullptr}, results, OPC_DS_DEVICE); }),
              L"COPCGroup::buildServerHandleList: item is nullptr");
    EXPECT_EQ(server_.Calls().size(), 0u) << "nothing is sent for a list with a null item";

    server_.FailReads(E_OUTOFMEMORY);
    // When the call itself fails, the group read returns the server's code and adds no entries,
    // while the item read below throws.
    EXPECT_EQ(group->readSync(Pointers(items), results, OPC_DS_DEVICE), E_OUTOFMEMORY);
    EXPECT_TRUE(results.empty());
    OPCItemData data;
    EXPECT_EQ(ReasonOf([&] { items[0]->readSync(data, OPC_DS_DEVICE); }),
              L"COPCItem::readSync: synchronous read FAILED");
}

TEST_F(OpcDaGroupTest, AValueOfUndefinedType15IsStoredAsUnsigned64Bit)
{
    Variant odd = Variant::UI8(0x1122334455667788ULL);
    // Changes the type code but keeps the 64 bits of the value, which is why the read can give the
    // same number back as UI8.
    odd.ChangeTypeCode(15);
    server_.SetValue(L"Loop1.CV", odd);
    const std::unique_ptr<COPCGroup> group = NewGroup();
    const auto items = Add(*group, {L"Loop1.CV"});
    OPCItemDataMap results;
    EXPECT_EQ(group->readSync(Pointers(items), results, OPC_DS_DEVICE), S_OK);
    EXPECT_EQ(results.at(items[0]->getClientHandle())->value, Variant::UI8(0x1122334455667788ULL));

    // Anywhere else the undefined code cannot be copied.
    EXPECT_EQ(ReasonOf([&] { OPCItemData(items[0].get(), odd, OPC_QUALITY_GOOD, FILETIME(), S_OK); }),
              L"OPCItemData::OPCItemData: VarCopy FAILED");
    // An object made from the item alone is valid; it is set() that has to copy the value and
    // throws.
    OPCItemData data(items[0].get());
    EXPECT_EQ(ReasonOf([&] { data.set(odd, OPC_QUALITY_GOOD, FILETIME(), S_OK); }),
              L"OPCItemData::set: VariantCopy() FAILED");
}

TEST_F(OpcDaGroupTest, ItemReadsAndWrites)
{
    server_.SetWriteError(L"Loop1.SP", OPC_E_RANGE);
    const std::unique_ptr<COPCGroup> group = NewGroup();
    const auto items = Add(*group, {L"Loop1.PV", L"Loop1.SP", L"Loop1.CV"});

    OPCItemData data;
    EXPECT_TRUE(items[0]->readSync(data, OPC_DS_DEVICE));
    EXPECT_EQ(data.value, Variant::R8(42.5));
    EXPECT_EQ(data.item, items[0].get());
    server_.SetReadError(L"Loop1.PV", E_FAIL);
    // An error of the item itself returns false, unlike a failed call, which throws.
    EXPECT_FALSE(items[0]->readSync(data, OPC_DS_DEVICE));
    EXPECT_EQ(data.value, Variant::R8(42.5)) << "a failed item read leaves the data";

    server_.ClearCalls();
    EXPECT_TRUE(items[2]->writeSync(Variant::I4(9)));
    EXPECT_EQ(server_.Value(L"Loop1.CV"), Variant::I4(9));
    EXPECT_EQ(server_.CountCalls("SyncWrite"), 1u);
    // Three different causes end in this one text, so a caller cannot tell them apart by it. The
    // labels streamed below tell which check failed.
    const std::wstring writeFailed = L"COPCItem::writeSync: synchronous write FAILED";
    EXPECT_EQ(ReasonOf([&] { items[1]->writeSync(Variant::R4(1.0f)); }), writeFailed) << "item error";
    EXPECT_EQ(ReasonOf([&] { items[0]->writeSync(Variant::R8(1.0)); }), writeFailed) << "not writeable";
    server_.FailWrites(E_FAIL);
    EXPECT_EQ(ReasonOf([&] { items[2]->writeSync(Variant::I4(10)); }), writeFailed) << "call failed";
    // The last successful write was 9; the failed write of 10 left it in place.
    EXPECT_EQ(server_.Value(L"Loop1.CV"), Variant::I4(9));
}

TEST_F(OpcDaGroupTest, ItemPropertiesWithAFailingProperty)
{
    const std::unique_ptr<COPCGroup> group = NewGroup();
    const std::unique_ptr<COPCItem> item = group->addItem(L"Loop1.SP", true);
    std::vector<ItemPropertyDescription> descriptions;
    ASSERT_TRUE(item->getSupportedProperties(descriptions));
    ASSERT_EQ(descriptions.size(), 5u);
    EXPECT_EQ(descriptions[0].id, OPC_PROPERTY_DATATYPE);
    EXPECT_EQ(descriptions[4].id, OPC_PROPERTY_ACCESS_RIGHTS);

    // One property is made to fail after the descriptions were fetched, so it is still asked for
    // and its gap shows in the values.
    server_.FailProperty(L"Loop1.SP", OPC_PROPERTY_QUALITY, OPC_E_INVALID_PID);
    // Seven empty slots go in and five come out: getProperties sizes the vector to the
    // descriptions.
    std::vector<std::unique_ptr<SPropertyValue>> values(7);
    ASSERT_TRUE(item->getProperties(descriptions, values));
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0]->value, Variant::I2(VT_R4));
    // The value refers to the caller's description and holds no copy. The descriptions must
    // outlive the values and must not be moved or reallocated meanwhile.
    EXPECT_EQ(&values[0]->description, &descriptions[0]);
    EXPECT_EQ(values[1]->value, Variant::R4(40.0f));
    // The failed quality property leaves a null at its own index, and the call still returns true.
    EXPECT_EQ(values[2], nullptr);
    EXPECT_EQ(values[4]->value, Variant::I4(OPC_READABLE | OPC_WRITEABLE));

    server_.FailProperties(E_FAIL);
    EXPECT_EQ(ReasonOf([&] { item->getSupportedProperties(descriptions); }),
              L"COPCItem::getSupportedProperties: FAILED to retrieve properties");
    EXPECT_EQ(ReasonOf([&] { item->getProperties(descriptions, values); }),
              L"COPCItem::getProperties: FAILED to retrieve property values");
}
