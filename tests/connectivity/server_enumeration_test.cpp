// Finding servers for the chooser: OPC DA servers per computer, OPC UA
// discovery outcomes in the action log, the fixed entries and the branches.
#include "DaFixture.h"
#include "FreePort.h"
#include "connectivity/ServerEnumeration.h"

#include <gtest/gtest.h>

namespace {

// The chooser's own lines (the COM layer adds its reasons as "OPC-ERROR").
std::vector<wxString> Texts(const std::vector<ActionLogRow>& rows)
{
    std::vector<wxString> texts;
    for (const ActionLogRow& row : rows)
        if (row.category != "OPC-ERROR")
            texts.push_back(row.category + ": " + row.text);
    return texts;
}

// Every line, the COM layer's included.
std::vector<wxString> AllTexts(const std::vector<ActionLogRow>& rows)
{
    std::vector<wxString> texts;
    for (const ActionLogRow& row : rows)
        texts.push_back(row.category + ": " + row.text);
    return texts;
}

// Qualified names are compared, so a server found on another computer cannot pass for a local one
// of the same name.
std::vector<wxString> Names(const std::vector<ServerData>& servers)
{
    std::vector<wxString> names;
    for (const ServerData& server : servers)
        names.push_back(server.GetQualifiedName());
    return names;
}

// Asks for a loopback port that is free, so no discovery server should answer there. The caller
// must keep the text if it compares messages, because another call may give another port.
wxString DeadDiscoveryUrl()
{
    return wxString::Format("opc.tcp://127.0.0.1:%u/UADiscovery", unsigned(FreeLoopbackPort()));
}

} // namespace

// Both transports are switched off. The first one has an address where a lookup would fail and log
// a warning, so a log holding just the DA line proves that no lookup took place.
TEST(ServerEnumeration, ThisComputerListsItsDaServersTheUserDefinedEntryAndTheSimulatorWithoutDiscovery)
{
    RecordedActionLog log;
    DaTestServerOptions options = TestServerOptions(L"Test.Local.1");
    DaTestServer da(options);
    std::vector<ServerData> found;
    ASSERT_TRUE(EnumerateServers(SERVER_DA | SERVER_UA | SERVER_SIM,
                                 {{false, DeadDiscoveryUrl(), "TCP"}, {false, "", "Websockets"}}, found));
    // The checks below index the list, so a wrong count has to end the test here. The order is
    // fixed too: DA servers, then the user-defined entry, then the simulator.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].type, SERVER_DA);
    EXPECT_EQ(found[0].name, "Test.Local.1");
    EXPECT_EQ(found[0].classid, options.classId);
    EXPECT_EQ(found[0].version, 2);
    EXPECT_TRUE(found[0].networkname.empty());
    EXPECT_EQ(found[1], UserDefinedServer());
    EXPECT_EQ(found[1].url, "opc.tcp://127.0.0.1:49320");
    EXPECT_EQ(found[2], SimulatorServer());
    EXPECT_EQ(Texts(log.Rows()), std::vector<wxString>{"OPC-Info: Found 1 OPC-DA server(s)"})
        << "no discovery is tried while its transport is off";

    // The list still holds three entries from the first search. Asking for no kind returns false
    // and empties it, so results replace earlier ones and are not appended.
    EXPECT_FALSE(EnumerateServers(0, {}, found));
    EXPECT_TRUE(found.empty());
}

// A discovery server that is missing costs a warning but not the search: the result is still true,
// because the user-defined entry can be chosen without discovery.
TEST(ServerEnumeration, ATransportWithoutDiscoveryServerIsWarnedAboutAndTheUserDefinedEntryStays)
{
    RecordedActionLog log;
    // Kept in a variable because the same address has to appear in the expected warning.
    const wxString dead = DeadDiscoveryUrl();
    std::vector<ServerData> found;
    ASSERT_TRUE(EnumerateServers(SERVER_UA, {{true, dead, "TCP"}}, found));
    EXPECT_EQ(Names(found), std::vector<wxString>{"User defined"});
    EXPECT_EQ(Texts(log.Rows()),
              std::vector<wxString>{"OPC-Warning: The OPC-UA TCP Local Discovery Server " + dead + " was not found"});
}

// One computer has a server and two cannot be asked. The search succeeds on the strength of PC7,
// and the two others share a single message.
TEST(ServerEnumeration, NamedComputersGiveQualifiedDaServersAndSayOnceWhatCannotBeAsked)
{
    RecordedActionLog log;
    DaTestServer remote(TestServerOptions(L"Test.Remote.1", false, L"PC7"));
    std::vector<ServerData> found;
    ASSERT_TRUE(EnumerateRemoteServers(SERVER_DA, {"PC7", "NOSUCHPC", "NOSUCHPC2"}, found));
    EXPECT_EQ(Names(found), std::vector<wxString>{"\\\\PC7\\Test.Remote.1"});
    EXPECT_EQ(found[0].networkname, "PC7");
    // Uses the complete log, the COM layer's lines included; with the filtered one, an error
    // raised for the unreachable computers would go unnoticed.
    EXPECT_EQ(AllTexts(log.Rows()),
              (std::vector<wxString>{"OPC-Info: Found 1 OPC-DA server(s)",
                                     "OPC-Info: OPC DA enumeration of other computers is not available on this system"}))
        << "no error, and no call names, for computers nobody can ask";
}

// DA and UA differ in how they report: the DA message covers both computers at once, while UA
// warns for each address it tried. That gives 1 + 2 = 3 lines.
TEST(ServerEnumeration, TwoFailingComputersFindNothingAndSayWhyForEachKind)
{
    RecordedActionLog log;
    std::vector<ServerData> found;
    const ServerSearch search = SearchServers(SERVER_DA | SERVER_UA, 2, {}, {"NOSUCHPC1", "NOSUCHPC2"});
    EXPECT_FALSE(search.Found());
    EXPECT_TRUE(search.remote.empty());
    const std::vector<wxString> texts = AllTexts(log.Rows());
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "OPC-Info: OPC DA enumeration of other computers is not available on this system");
    EXPECT_EQ(texts[1], "OPC-Warning: The OPC-UA TCP Local Discovery Server opc.tcp://NOSUCHPC1:4840/UADiscovery was not found");
    EXPECT_EQ(texts[2], "OPC-Warning: The OPC-UA TCP Local Discovery Server opc.tcp://NOSUCHPC2:4840/UADiscovery was not found");
}

// A branch is opened when its kind first appears, so UA comes before DA here despite its higher
// number. Ua2 joins the first branch although a DA server stands between, and the unconfigured
// server opens none.
TEST(ServerEnumeration, BranchesFollowTheFirstServerOfEachKindAndSkipOtherKinds)
{
    const std::vector<ServerData> servers{
        ServerData(SERVER_UA, "Ua1", "opc.tcp://a"), ServerData(SERVER_DA, "Da1", ""),
        ServerData(SERVER_UNCONFIGURED, "None", ""), ServerData(SERVER_UA, "Ua2", "opc.tcp://b"),
        ServerData(SERVER_SIM, "Sim", "")};
    const std::vector<ServerBranch> branches = GroupServersByKind(servers);
    ASSERT_EQ(branches.size(), 3u);
    EXPECT_EQ(branches[0].type, SERVER_UA);
    EXPECT_EQ(Names(branches[0].servers), (std::vector<wxString>{"Ua1", "Ua2"}));
    EXPECT_EQ(branches[1].type, SERVER_DA);
    EXPECT_EQ(branches[2].type, SERVER_SIM);
}
