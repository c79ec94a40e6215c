// One connection per kind of server: DA (the stand-in server), UA (both test
// peers' kind, here the in-process one) and the simulator.
#include "connectivity/ServerConnection.h"

#include "ClientHome.h"
#include "DaFixture.h"
#include "GroupTestSupport.h"
#include "UaTestServer.h"
#include "connectivity/opcda/COPCServer.h"
#include "connectivity/opcua/OpcUaClient.h"
#include "connectivity/opcua/UaText.h"

#include <gtest/gtest.h>

namespace {

// The program id is the same for every record, so the class id is what selects the server: the
// stuck-server test registers "Test.Stuck" and still reaches it through this record. A blank host
// leaves networkname empty, which means this computer.
ServerData DaRecord(const CLSID& classId, const wxString& host = wxString())
{
    ServerData record(SERVER_DA, "Test.Connection", "");
    record.classid = classId;
    record.networkname = host;
    return record;
}

// Reads straight from the simulator, past the connection under test, so a write is confirmed at
// its destination. A failed read is recorded but does not stop the test; a value that does not
// convert comes back as -1.0, which no caller expects.
double ReadDouble(Simulator& simulator, const char* item)
{
    Variant value;
    EXPECT_TRUE(simulator.ReadItem(item, value)) << item;
    return value.ToDouble().value_or(-1.0);
}

} // namespace

// None of these numbers is a single supported kind (DA is 1, UA 2, SIM 4). The connection then
// reports type 0 for all three, so 8 and 16 are not echoed back, and the getters give null.
TEST(ServerConnection, UnsupportedKindsConnectNothing)
{
    for (int type : {0, 8, 16})
    {
        // Taken before the inner scope opens and compared after it closes, so the comparison
        // covers the destructor of the connection as well as its constructor.
        const int comUse = ComUseCount();
        {
            ServerConnection connection(ServerData(static_cast<ServerType>(type), "None", ""));
            EXPECT_FALSE(connection.IsConnected()) << type;
            EXPECT_EQ(connection.GetError(), "unsupported protocol");
            EXPECT_EQ(connection.GetType(), 0);
            EXPECT_EQ(connection.GetDaServer(), nullptr);
            EXPECT_EQ(connection.GetUaClient(), nullptr);
            EXPECT_EQ(connection.GetSimulator(), nullptr);
            // Writing on a connection that never came up has to return false; there is no server
            // object to pass the value to.
            EXPECT_FALSE(connection.WriteValue("Loop1.SP", 1.0, 0));
        }
        EXPECT_EQ(ComUseCount(), comUse);
    }
}

// A project saved in simulation mode, opened without a simulator, must not
// look connected while nothing stands behind it.
TEST(ServerConnection, SimulatorConnectionFailsClearlyWithoutASimulator)
{
    // The case only means something while no simulator is installed, so a leftover one ends the
    // test here.
    ASSERT_EQ(AppContext::Get()->GetSimulator(false), nullptr);
    ServerConnection connection(ServerData(SERVER_SIM, "Simulator", ""));
    EXPECT_FALSE(connection.IsConnected());
    EXPECT_NE(connection.GetError().Find("simulator"), wxNOT_FOUND) << connection.GetError();
    // Unlike an unsupported kind, a failed simulator connection keeps its type, so a caller can
    // still tell which kind was asked for.
    EXPECT_EQ(connection.GetType(), SERVER_SIM);
    EXPECT_EQ(connection.GetSimulator(), nullptr);
    EXPECT_FALSE(connection.WriteValue("Loop1.QVLCVMAX", 80.0, 0));
}

TEST(ServerConnection, SimulatorConnectionWritesItsItems)
{
    // Declared before the connection, so that the simulator exists when the connection looks for
    // it and is destroyed after it.
    InstalledSimulator simulator;
    ServerConnection connection(ServerData(SERVER_SIM, "Simulator", ""));
    ASSERT_TRUE(connection.IsConnected()) << connection.GetError();
    // The same object, not a second simulator: values written through the connection are the ones
    // the loops use.
    EXPECT_EQ(connection.GetSimulator(), &*simulator);
    EXPECT_TRUE(connection.WriteValue("Loop1.QVLCVMAX", 80.0, 0));
    EXPECT_EQ(ReadDouble(*simulator, "Loop1.QVLCVMAX"), 80.0);
    // The simulator takes its items' exact types only.
    EXPECT_FALSE(connection.WriteValue("Loop1.QVLCVMAX", 70L, 0));
    // A right type on a loop that does not exist is refused as well. Both refused writes carry 70
    // while the accepted one carried 80, so reading 80.0 afterwards shows that neither got
    // through.
    EXPECT_FALSE(connection.WriteValue("Loop9.QVLCVMAX", 70.0, 0));
    EXPECT_EQ(ReadDouble(*simulator, "Loop1.QVLCVMAX"), 80.0);
}

// An empty host, "localhost" and the loopback address all have to reach the server on this
// computer. Each round registers a fresh server and checks the connection, both write outcomes and
// the COM balance.
TEST(ServerConnection, DaServerThatRunsIsConnectedAndWritable)
{
    for (const wxString host : {"", "localhost", "127.0.0.1"})
    {
        DaTestServerOptions options = TestServerOptions(L"Test.Connection");
        DaTestServer server(options);
        server.AddItem(L"Loop1.SP", Variant::R8(1.0));
        const int comUse = ComUseCount();
        {
            ServerConnection connection(DaRecord(options.classId, host));
            ASSERT_TRUE(connection.IsConnected()) << host << ": " << connection.GetError();
            EXPECT_EQ(ComUseCount(), comUse + 1);
            ASSERT_NE(connection.GetDaServer(), nullptr);
            EXPECT_TRUE(connection.WriteValue("Loop1.SP", 42.5, 0));
            // Read on the server's side, which shows that the value arrived and did so as a
            // double.
            EXPECT_EQ(server.Value(L"Loop1.SP"), Variant::R8(42.5));
            EXPECT_FALSE(connection.WriteValue("Loop1.Missing", 1.0, 0));
            // Checked after one successful and one failed write, so a group left behind on either
            // path would show up as a count above 0.
            EXPECT_EQ(server.GroupCount(), 0u) << "the temporary group is removed";
        }
        EXPECT_EQ(ComUseCount(), comUse);
    }
}

// The server can be created here but does not report that it is running. The connection must then
// fail and name the state it found, and still give back its use of COM.
TEST(ServerConnection, DaServerThatNeverRunsFailsWithItsState)
{
    const struct
    {
        // Puts the server into its faulty state. The error beside it is compared as the whole
        // text, not as a part of it.
        std::function<void(DaTestServer&)> make;
        const char* error;
    } cases[] = {
        {[](DaTestServer& s) { s.SetServerState(OPC_STATUS_SUSPENDED); }, "suspended"},
        {[](DaTestServer& s) { s.FailStatus(E_FAIL); }, "failed"},
        {[](DaTestServer& s) { s.SetServerState(static_cast<OPCSERVERSTATE>(9)); }, "unknown (9)"},
    };
    for (const auto& c : cases)
    {
        DaTestServerOptions options = TestServerOptions(L"Test.Stuck");
        DaTestServer server(options);
        // Has to happen before the connection is made, because the constructor already decides
        // whether the server is usable.
        c.make(server);
        const int comUse = ComUseCount();
        {
            ServerConnection connection(DaRecord(options.classId));
            EXPECT_FALSE(connection.IsConnected());
            EXPECT_EQ(connection.GetError(), c.error);
        }
        // This failure comes after the server was reached, so COM was in use by then and has to be
        // released on the error path too.
        EXPECT_EQ(ComUseCount(), comUse);
    }
}

// The class id has no server registered behind it. The empty host fails on this computer and the
// other one on a name that cannot be reached; both must leave an error text and a null server.
TEST(ServerConnection, DaServerThatCannotBeReachedFailsWithoutAPoll)
{
    RecordedActionLog log;
    for (const wxString host : {"", "nosuchcomputer"})
    {
        const int comUse = ComUseCount();
        {
            ServerConnection connection(DaRecord(TestClassId(), host));
            EXPECT_FALSE(connection.IsConnected()) << host;
            EXPECT_FALSE(connection.GetError().empty());
            EXPECT_EQ(connection.GetDaServer(), nullptr);
            EXPECT_FALSE(connection.WriteValue("Loop1.SP", 1.0, 0));
        }
        // A missing release would leave the count one higher, and a second one would leave it
        // lower, so equality rules out both.
        EXPECT_EQ(ComUseCount(), comUse) << "COM is left exactly once";
    }
}

// Logs on with a certificate, user and password from the record, writes a node and reads it back,
// then repeats the logon with a wrong password.
TEST(ServerConnection, UaServerConnectsWithTheRecordsLogon)
{
    ClientHome home;
    UaTestServer peer;
    ServerData record(SERVER_UA, "Test peer", peer.Url());
    // The record holds the certificate as text, so the binary DER form is encoded as Base64 first.
    record.servercertificate = ToBase64(peer.Certificate().der);
    // With this setting the user name and password count: the same record is refused below once
    // only its password is changed.
    record.authentication = 1;
    record.user = peer.User();
    record.password = peer.Password();
    {
        ServerConnection connection(record);
        ASSERT_TRUE(connection.IsConnected()) << connection.GetError();
        ASSERT_NE(connection.GetUaClient(), nullptr);
        // The namespace index is asked of the peer, since a server assigns it; a fixed number here
        // could address another namespace.
        const wxString node = wxString::Format("ns=%u;s=Types.Double", unsigned(peer.Namespace()));
        EXPECT_TRUE(connection.WriteValue(node, 12.5, UA_TYPES_DOUBLE));
        wxAny value;
        // UA_NODEID_STRING does not copy the text, so the id points into a string literal. It must
        // not be cleared, which would free memory that was never allocated.
        UA_NodeId id = UA_NODEID_STRING(peer.Namespace(), const_cast<char*>("Types.Double"));
        // Goes over the network again, so 12.5 has made the full trip through the server and back.
        EXPECT_EQ(connection.GetUaClient()->ReadValue(id, value, UA_TYPES_DOUBLE), UA_STATUSCODE_GOOD);
        EXPECT_EQ(value.As<double>(), 12.5);
        EXPECT_FALSE(connection.WriteValue("not a node", 1.0, UA_TYPES_DOUBLE));
    }
    record.password = "wrong";
    ServerConnection refused(record);
    EXPECT_FALSE(refused.IsConnected());
    EXPECT_EQ(refused.GetError(), "Incorrect user name or password");
}
