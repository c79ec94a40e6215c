// OPC DA hosts and servers against the stand-in server.
#include "DaFixture.h"
#include "connectivity/opcda/COPCHost.h"
#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcda/OPCException.h"
#include "platform/com/ComRegistry.h"
#include "platform/com/RemoteRegistry.h"

#include <algorithm>

namespace {

// Just COM is shared here. The tests create their servers as locals, so these are gone before com_
// is destroyed.
class OpcDaHostTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(com_.Result(), S_OK); }

    ComThread com_;
};

// The text of the only action-log row, checked to be an "OPC-ERROR" one.
wxString OnlyErrorRow(const RecordedActionLog& log)
{
    // On a mismatch the result is a marker such as "<0 rows>", which no expected message equals,
    // so the comparison fails and shows the count. One row of another category gives "<1 rows>".
    const std::vector<ActionLogRow> rows = log.Rows();
    if (rows.size() != 1 || rows[0].category != "OPC-ERROR")
        return "<" + std::to_string(rows.size()) + " rows>";
    return rows[0].text;
}

} // namespace

TEST_F(OpcDaHostTest, HostNamesForThisComputerAreExact)
{
    struct Case
    {
        const wchar_t* name;
        bool local;
    };
    // The comparison is exact, including case and a trailing dot: "LOCALHOST" and "localhost."
    // both yield a remote host.
    const Case cases[] = {{L"", true},           {L"localhost", true},  {L"127.0.0.1", true},
                          {L"LOCALHOST", false}, {L"localhost.", false}, {L"plant-pc", false}};
    for (const Case& c : cases) {
        const std::unique_ptr<COPCHost> host = hostForName(c.name);
        // The pointer cast gives null for another type, so it answers the question without
        // throwing.
        EXPECT_EQ(dynamic_cast<CLocalHost*>(host.get()) != nullptr, c.local) << wxString(c.name);
        if (!c.local) {
            // The reference cast throws if the host is not a remote one, which also fails the
            // test. The name must be kept exactly as it was spelled.
            EXPECT_EQ(dynamic_cast<CRemoteHost&>(*host).getHostName(), c.name);
        }
    }
}

TEST_F(OpcDaHostTest, ServersAreListedInPairsByCategoryOnEachComputer)
{
    // Its category list is replaced by the 3.0 category alone, so a listing for 2.0 must pass over
    // this server although it runs on the same computer.
    DaTestServerOptions other = TestServerOptions(L"Test.Host.Other");
    other.categories = {CATID_OPCDAServer30};
    const DaTestServer first(TestServerOptions(L"Test.Host.First"));
    const DaTestServer second(TestServerOptions(L"Test.Host.Second"));
    const DaTestServer skipped(other);
    const DaTestServer remote(TestServerOptions(L"Test.Host.Remote", false, L"plant-pc"));

    // Both vectors start with one entry to show that listServers appends. They must start at equal
    // length, or names and class ids no longer pair up by index.
    std::vector<std::wstring> progIds{L"kept"};
    std::vector<CLSID> classIds{CLSID()};
    ASSERT_TRUE(CLocalHost().listServers(CATID_OPCDAServer20, progIds, classIds));
    EXPECT_EQ(progIds, (std::vector<std::wstring>{L"kept", L"Test.Host.First", L"Test.Host.Second"}));
    ASSERT_EQ(classIds.size(), 3u);
    CLSID byProgId;
    // Test.Host.Second is at index 2 of the names, after "kept" and First, so its class id must be
    // at index 2 as well.
    ASSERT_EQ(CLSIDFromProgID(L"Test.Host.Second", byProgId), S_OK);
    EXPECT_EQ(classIds[2], byProgId);

    // Without clearing, the remote names would be added behind the local ones, since listing does
    // not empty its outputs.
    progIds.clear();
    classIds.clear();
    ASSERT_TRUE(CRemoteHost(L"plant-pc").listServers(CATID_OPCDAServer20, progIds, classIds));
    EXPECT_EQ(progIds, std::vector<std::wstring>{L"Test.Host.Remote"});

    // Created after the successful listings, so that the single row expected below belongs to the
    // failing call.
    RecordedActionLog log;
    EXPECT_FALSE(CRemoteHost(L"nowhere").listServers(CATID_OPCDAServer20, progIds, classIds));
    EXPECT_EQ(OnlyErrorRow(log), "OPC DA: nowhere does not answer; OPC DA servers of other computers are not "
                                 "available on this system.");
}

TEST_F(OpcDaHostTest, OpeningAServerByClassIdOrProgId)
{
    const DaTestServerOptions localOptions = TestServerOptions(L"Test.Host.Open");
    const DaTestServerOptions remoteOptions = TestServerOptions(L"Test.Host.OpenRemote", false, L"plant-pc");
    const DaTestServer local(localOptions);
    const DaTestServer remote(remoteOptions);
    CLocalHost localHost;
    CRemoteHost remoteHost(L"plant-pc");

    EXPECT_NE(localHost.openServer(localOptions.classId), nullptr);
    EXPECT_NE(localHost.openServer(std::wstring(L"Test.Host.Open")), nullptr);
    // A class id installed on another computer gives a null server, not an exception.
    EXPECT_EQ(localHost.openServer(remoteOptions.classId), nullptr) << "installed elsewhere";
    EXPECT_EQ(localHost.openServer(std::wstring(L"Test.Host.Missing")), nullptr);
    // The local host opens this very ProgID two steps earlier, yet classIdOf returns a default
    // CLSID for it. That result is therefore no sign that a server is absent.
    EXPECT_EQ(localHost.classIdOf(L"Test.Host.Open"), CLSID()) << "this computer never looks ProgIDs up";

    EXPECT_NE(remoteHost.openServer(remoteOptions.classId), nullptr);
    // Unlike the local host, the remote one resolves a ProgID to its class id, and a ProgID it
    // does not find gives the default CLSID.
    EXPECT_EQ(remoteHost.classIdOf(L"Test.Host.OpenRemote"), remoteOptions.classId);
    EXPECT_EQ(remoteHost.classIdOf(L"Test.Host.Missing"), CLSID());
    EXPECT_NE(remoteHost.openServer(std::wstring(L"Test.Host.OpenRemote")), nullptr) << "through the registry";
    // The string form of openServer also takes a class id written out as text.
    EXPECT_NE(remoteHost.openServer(std::wstring(wxString(GuidToString(remoteOptions.classId)).ToStdWstring())),
              nullptr);

    // A braced ProgID is read as a class id and never looked up in the registry,
    // so a registry key of that name makes no difference.
    RegSetDefaultValue(L"plant-pc", ProgIdClassKey(L"{not-a-class-id}"), GuidToString(remoteOptions.classId));
    // The key just written would lead to a server that opens, so a null result shows that the
    // registry was not consulted.
    EXPECT_EQ(remoteHost.openServer(std::wstring(L"{not-a-class-id}")), nullptr);
    // The test wrote this key itself and removes it, so later tests do not find it.
    RegDeleteKey(L"plant-pc", ProgIdClassKey(L"{not-a-class-id}"));
}

TEST_F(OpcDaHostTest, CreationFailuresPostTheirReasonToTheActionLog)
{
    const DaTestServer remote(TestServerOptions(L"Test.Host.Reasons", false, L"plant-pc"));
    // No server is registered under this id, so each host below gets as far as creation and fails
    // there.
    const CLSID unknown = TestClassId();
    {
        // Each block has a log of its own, because OnlyErrorRow demands exactly one row and rows
        // from several calls would add up.
        RecordedActionLog log;
        EXPECT_EQ(CRemoteHost(L"plant-pc").openServer(unknown), nullptr);
        EXPECT_EQ(OnlyErrorRow(log), "OPC DA: the server is not registered on plant-pc.");
    }
    {
        RecordedActionLog log;
        // Written in capitals the name counts as another computer, so the reason is that it does
        // not answer, not that the class is unknown.
        EXPECT_EQ(CRemoteHost(L"LOCALHOST").openServer(unknown), nullptr);
        EXPECT_EQ(OnlyErrorRow(log), "OPC DA: LOCALHOST does not answer; OPC DA servers of other computers are not "
                                     "available on this system.");
    }
    {
        RecordedActionLog log;
        EXPECT_EQ(CLocalHost().openServer(unknown), nullptr);
        // A null server from the local host comes without a row, so a caller that wants the user
        // told has to do it itself.
        EXPECT_TRUE(log.Rows().empty()) << "this computer's class lookup posts nothing";
    }
}

TEST_F(OpcDaHostTest, RemoteRegistryValuesThatCannotBeReadThrow)
{
    // Keeps plant-pc a computer that answers; otherwise the lookups below could not get as far as
    // the values.
    const DaTestServer remote(TestServerOptions(L"Test.Host.Registry", false, L"plant-pc"));
    // Three keys with three defects: no default value at all, a text of 120 characters where a
    // braced class id has 38, and a readable text that is no class id.
    RegSetDefaultValue(L"plant-pc", ProgIdClassKey(L"Test.Host.NoValue"), std::nullopt);
    RegSetDefaultValue(L"plant-pc", ProgIdClassKey(L"Test.Host.Long"), std::string(120, 'x'));
    RegSetDefaultValue(L"plant-pc", ProgIdClassKey(L"Test.Host.Garbage"), "not a class id");

    // An absent key, a computer that does not answer and a text that does not parse are all
    // reported the same way, as a default CLSID.
    EXPECT_EQ(CRemoteHost::GetCLSIDFromRemoteRegistry(L"plant-pc", L"Test.Host.Absent"), CLSID());
    EXPECT_EQ(CRemoteHost::GetCLSIDFromRemoteRegistry(L"nowhere", L"Test.Host.Registry"), CLSID());
    EXPECT_EQ(CRemoteHost::GetCLSIDFromRemoteRegistry(L"plant-pc", L"Test.Host.Garbage"), CLSID());
    // Here the key exists but its value cannot be fetched, and this is the case that throws.
    for (const wchar_t* unreadable : {L"Test.Host.NoValue", L"Test.Host.Long"}) {
        try {
            CRemoteHost::GetCLSIDFromRemoteRegistry(L"plant-pc", unreadable);
            // Reached just when the call returns normally. An exception of another type passes the
            // handler and fails the test too.
            ADD_FAILURE() << "no exception for " << wxString(unreadable);
        } catch (const OPCException& failure) {
            EXPECT_EQ(failure.reasonString(),
                      L"CRemoteHost::GetCLSIDFromRemoteRegistry: FAILED to get class ID from remote registry");
        }
    }
    // These keys were written by hand, so they are taken out by hand.
    for (const wchar_t* progId : {L"Test.Host.NoValue", L"Test.Host.Long", L"Test.Host.Garbage"})
        RegDeleteKey(L"plant-pc", ProgIdClassKey(progId));
}

TEST_F(OpcDaHostTest, AServerWithoutBrowsingOrItemPropertiesCannotBeConnected)
{
    struct Case
    {
        IID omitted;
        const wchar_t* reason;
    };
    const Case cases[] = {
        {IOPCBrowseServerAddressSpace::iid,
         L"COPCServer::COPCServer: FAILED to obtain IID_IOPCBrowseServerAddressSpace interface"},
        {IOPCItemProperties::iid, L"COPCServer::COPCServer: FAILED to obtain IID_IOPCItemProperties interface"},
    };
    for (const Case& c : cases) {
        // The same ProgID serves both rounds, because the server of one round is destroyed at the
        // end of the loop body.
        const DaTestServerOptions options = TestServerOptions(L"Test.Host.Lacking");
        DaTestServer server(options);
        // Must precede openServer: as the expected texts show, both interfaces are obtained in the
        // COPCServer constructor.
        server.OmitInterface(c.omitted);
        try {
            // A server that exists but lacks a required interface throws, whereas one that cannot
            // be created gives null.
            CLocalHost().openServer(options.classId);
            ADD_FAILURE() << "no exception";
        } catch (const OPCException& failure) {
            EXPECT_EQ(failure.reasonString(), c.reason);
        }
    }
}

TEST_F(OpcDaHostTest, StatusIsCopiedAndAFailedQueryLeavesTheRecord)
{
    const DaTestServerOptions options = TestServerOptions(L"Test.Host.Status");
    DaTestServer server(options);
    const std::unique_ptr<COPCServer> connected = CLocalHost().openServer(options.classId);
    ASSERT_NE(connected, nullptr);

    // Set after the connection was made, so the query has to ask the server again and not repeat
    // what it learned on connecting.
    server.SetServerState(OPC_STATUS_SUSPENDED);
    DAServerStatus status;
    ASSERT_TRUE(connected->queryStatus(status));
    EXPECT_EQ(status.serverState, OPC_STATUS_SUSPENDED);
    EXPECT_EQ(status.vendorInfo, L"Quorvel test vendor");
    EXPECT_EQ(status.majorVersion, 2);
    EXPECT_NE(FileTimeTicks(status.currentTime), 0u);

    server.FailStatus(E_FAIL);
    DAServerStatus untouched;
    // The marker shows that a failed query returns false without resetting or partly filling the
    // caller's record.
    untouched.serverState = 99;
    EXPECT_FALSE(connected->queryStatus(untouched));
    EXPECT_EQ(untouched.serverState, 99u);
}

TEST_F(OpcDaHostTest, BrowsingFlatAndHierarchicalAddressSpaces)
{
    const DaTestServerOptions treeOptions = TestServerOptions(L"Test.Host.Tree");
    const DaTestServerOptions flatOptions = TestServerOptions(L"Test.Host.Flat", true);
    DaTestServer tree(treeOptions);
    DaTestServer flat(flatOptions);
    // Both servers get the same items, so one expected list can serve the flat listing of each.
    for (DaTestServer* server : {&tree, &flat}) {
        server->AddItem(L"Plant.Loop1.PV", Variant::R8(1.0), OPC_READABLE);
        server->AddItem(L"Plant.Loop1.CV", Variant::R8(2.0));
        server->AddItem(L"Plant.Loop2.PV", Variant::I4(3), OPC_READABLE);
        // Sits directly under Plant and is therefore a leaf beside the two branches Loop1 and
        // Loop2.
        server->AddItem(L"Plant.Mode", Variant::Bool(true));
    }
    const std::unique_ptr<COPCServer> treeServer = CLocalHost().openServer(treeOptions.classId);
    const std::unique_ptr<COPCServer> flatServer = CLocalHost().openServer(flatOptions.classId);
    EXPECT_EQ(treeServer->getOrganization(), static_cast<DWORD>(OPC_NS_HIERARCHIAL));
    EXPECT_EQ(flatServer->getOrganization(), static_cast<DWORD>(OPC_NS_FLAT));

    struct Case
    {
        COPCServer* server;
        const wchar_t* position;
        OPCBROWSETYPE type;
        const wchar_t* filter;
        // VT_EMPTY here and zero rights in the next field mean that no restriction applies.
        VARTYPE dataType;
        DWORD rights;
        bool result;
        std::vector<std::wstring> ids;
    };
    // Sorted by id, while Loop1.PV was added before Loop1.CV. The comparison is order-sensitive,
    // so the listing must arrive sorted.
    const std::vector<std::wstring> all{L"Plant.Loop1.CV", L"Plant.Loop1.PV", L"Plant.Loop2.PV", L"Plant.Mode"};
    // Branches and leaves come back as full ids. Under Plant, "*2" keeps Plant.Loop2 and drops
    // Plant.Loop1. The VT_R8 row loses Plant.Loop2.PV, an I4, and Plant.Mode, a Bool. Asking for
    // writeable leaves of Loop1 drops its read-only PV. An unknown position returns false, and so
    // does a flat server asked for branches or leaves.
    const Case cases[] = {
        {treeServer.get(), L"", OPC_BRANCH, L"", VT_EMPTY, 0, true, {L"Plant"}},
        {treeServer.get(), L"Plant", OPC_BRANCH, L"", VT_EMPTY, 0, true, {L"Plant.Loop1", L"Plant.Loop2"}},
        {treeServer.get(), L"Plant", OPC_BRANCH, L"*2", VT_EMPTY, 0, true, {L"Plant.Loop2"}},
        {treeServer.get(), L"Plant", OPC_LEAF, L"", VT_EMPTY, 0, true, {L"Plant.Mode"}},
        {treeServer.get(), L"Plant.Loop1", OPC_LEAF, L"", VT_EMPTY, OPC_WRITEABLE, true, {L"Plant.Loop1.CV"}},
        {treeServer.get(), L"", OPC_FLAT, L"", VT_EMPTY, 0, true, all},
        {treeServer.get(), L"", OPC_FLAT, L"", VT_R8, 0, true, {L"Plant.Loop1.CV", L"Plant.Loop1.PV"}},
        {treeServer.get(), L"Nowhere", OPC_LEAF, L"", VT_EMPTY, 0, false, {}},
        {flatServer.get(), L"", OPC_FLAT, L"", VT_EMPTY, 0, true, all},
        {flatServer.get(), L"", OPC_FLAT, L"*PV", VT_EMPTY, 0, true, {L"Plant.Loop1.PV", L"Plant.Loop2.PV"}},
        {flatServer.get(), L"", OPC_BRANCH, L"", VT_EMPTY, 0, false, {}},
        {flatServer.get(), L"", OPC_LEAF, L"", VT_EMPTY, 0, false, {}},
    };
    for (const Case& c : cases) {
        // A new vector for each case, so ids left from one case cannot appear in the next, and the
        // failing cases must leave it empty.
        std::vector<std::wstring> ids;
        EXPECT_EQ(c.server->browse(c.position, ids, c.type, c.filter, c.dataType, c.rights), c.result)
            << wxString(c.position) << " " << c.type;
        EXPECT_EQ(ids, c.ids) << wxString(c.position) << " " << c.type << " " << wxString(c.filter);
    }

    // When the server cannot say how it is organised, the client reports flat, so that answer
    // alone does not prove that the query worked. Browsing still fails, even for the tree server
    // that listed its items above.
    tree.FailOrganization(E_FAIL);
    EXPECT_EQ(treeServer->getOrganization(), static_cast<DWORD>(OPC_NS_FLAT));
    std::vector<std::wstring> ids;
    EXPECT_FALSE(treeServer->browse(L"", ids, OPC_FLAT, L"", VT_EMPTY, 0));
}
