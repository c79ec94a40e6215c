// The OPC UA client where no peer answers, and where the in-process server
// lets a test look at what arrived.
#include "connectivity/opcua/OpcUaClient.h"

#include "ClientHome.h"
#include "CommaLocale.h"
#include "UaTestServer.h"
#include "connectivity/opcua/ClientCertificate.h"
#include "connectivity/opcua/OpcUaLog.h"
#include "connectivity/opcua/UaText.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A URL where nothing listens: the client must fail before it would send.
const char* const Nowhere = "opc.tcp://127.0.0.1:1";

} // namespace

// Without a URL no stack client exists, yet each call must still return a failure. The status
// starts as Good, the failed Connect sets BadInternalError and the failed Disconnect ends at Bad,
// so the status checks depend on this order of calls.
TEST(OpcUaClient, WithoutUrlThereIsNoStackClient)
{
    ClientHome home;
    OpcUaClient client(ServerData(SERVER_UA, "No URL", ""));
    EXPECT_FALSE(client.IsCreated());
    EXPECT_EQ(client.GetClient(), nullptr);
    EXPECT_EQ(client.GetStatus(), UA_STATUSCODE_GOOD);
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(client.GetStatus(), UA_STATUSCODE_BADINTERNALERROR);

    // Node 85 of namespace 0 is the standard Objects folder, so the Bad results come from the
    // absent stack client and not from a made-up node.
    const UA_NodeId node = UA_NODEID_NUMERIC(0, 85);
    wxAny value;
    EXPECT_EQ(client.ReadValue(node, value, 10), UA_STATUSCODE_BAD);
    EXPECT_EQ(client.WriteValue(node, 1.0, 10), UA_STATUSCODE_BAD);
    std::vector<BrowseItem> items;
    EXPECT_EQ(client.Browse(node, items, 0, ""), UA_STATUSCODE_BAD);
    UA_Byte access = 0;
    EXPECT_EQ(client.ReadAccessLevel(node, access), UA_STATUSCODE_BAD);
    EXPECT_FALSE(client.Disconnect());
    EXPECT_EQ(client.GetStatus(), UA_STATUSCODE_BAD);

    // Assignment replaces the whole client, record included. A URL is enough for IsCreated, even
    // one where nothing listens.
    client = OpcUaClient(ServerData(SERVER_UA, "With URL", Nowhere));
    EXPECT_TRUE(client.IsCreated());
    EXPECT_EQ(client.GetServer().name, "With URL");
}

// Good passes and Bad codes keep their detail, but what lies between becomes
// BadConnectionRejected. The code 3 has severity bits of zero, so it is not Bad, yet it differs
// from Good: a check for Bad alone would let it through as a success.
TEST(OpcUaClient, AFailedConnectionNeverReportsAGoodCode)
{
    const struct
    {
        UA_StatusCode fromStack;
        UA_StatusCode reported;
    } cases[] = {
        {UA_STATUSCODE_GOOD, UA_STATUSCODE_GOOD},
        {3, UA_STATUSCODE_BADCONNECTIONREJECTED}, // an error message carrying a Good code with info bits
        {UA_STATUSCODE_UNCERTAIN, UA_STATUSCODE_BADCONNECTIONREJECTED},
        {UA_STATUSCODE_BADTIMEOUT, UA_STATUSCODE_BADTIMEOUT},
        {UA_STATUSCODE_BADSECURITYCHECKSFAILED, UA_STATUSCODE_BADSECURITYCHECKSFAILED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpcUaClient::ConnectStatus(c.fromStack), c.reported) << std::hex << c.fromStack;
}

// One file is removed at a time while the other stays. Nothing listens at the URL, so
// BadCertificateInvalid instead of a connection error shows that the files are needed first, even
// with authentication 0, which sends no password.
TEST(OpcUaClient, MissingClientCertificateOrKeyFailsEveryLogon)
{
    ClientHome home;
    for (const char* missing : {ClientKeyFile, ClientCertificateFile}) {
        ClientHome fresh;
        fs::remove(fs::path(fresh.Certificates().utf8_string()) / missing);
        for (int authentication : {0, 1, 2, 3}) {
            ServerData record(SERVER_UA, "Plant", Nowhere);
            record.authentication = authentication;
            OpcUaClient client(record);
            EXPECT_FALSE(client.Connect());
            EXPECT_EQ(client.GetStatus(), UA_STATUSCODE_BADCERTIFICATEINVALID) << missing << " " << authentication;
        }
    }
}

TEST(OpcUaClient, DiscoveryOfAServerThatIsNotThere)
{
    ClientHome home;
    // Two entries are there beforehand, so the empty list below proves that a failed discovery
    // clears old content.
    std::vector<EndpointInfo> endpoints(2);
    EXPECT_NE(OpcUaClient::GetEndpoints(Nowhere, endpoints), UA_STATUSCODE_GOOD);
    EXPECT_TRUE(endpoints.empty());
    std::vector<std::uint8_t> certificate;
    EXPECT_FALSE(OpcUaClient::GetServerCertificate(Nowhere, certificate));
    std::vector<ApplicationInfo> servers;
    EXPECT_NE(OpcUaClient::FindServers(Nowhere, servers), UA_STATUSCODE_GOOD);
    EXPECT_TRUE(servers.empty());
}

TEST(OpcUaClient, UInt32MinusOneIsTheLargestValueOnTheWire)
{
    ClientHome home;
    UaTestServer server;
    ServerData record(SERVER_UA, "Plant", server.Url());
    record.servercertificate = ToBase64(server.Certificate().der);
    OpcUaClient client(record);
    ASSERT_TRUE(client.Connect()) << UaStatusText(client.GetStatus());

    // UA_NODEID_STRING does not copy its text: the node points at the literal and must not be
    // cleared.
    UA_NodeId node = UA_NODEID_STRING(server.Namespace(), const_cast<char*>("Types.UInt32"));
    ASSERT_EQ(client.WriteValue(node, 7L, 6), UA_STATUSCODE_GOOD);
    ASSERT_EQ(client.WriteValue(node, -1L, 6), UA_STATUSCODE_GOOD);
    // Reading on the server's side keeps the client's own conversion out of the check: -1 wraps
    // modulo 2^32 to 4294967295. The variant gets its own copy, which UA_Variant_clear frees.
    UA_Variant stored;
    ASSERT_EQ(UA_Server_readValue(server.Server(), node, &stored), UA_STATUSCODE_GOOD);
    ASSERT_TRUE(UA_Variant_hasScalarType(&stored, &UA_TYPES[UA_TYPES_UINT32]));
    EXPECT_EQ(*static_cast<UA_UInt32*>(stored.data), 4294967295u);
    UA_Variant_clear(&stored);
}

TEST(OpcUaClient, TheStackLogsIntoOpcuaLogInTheLogFolder)
{
    ClientHome home;
    const fs::path log = fs::path(home.Log().utf8_string()) / "opcua.log";
    EXPECT_EQ(OpcUaLog::FilePath(), wxString(log.string()));

    OpcUaClient client(ServerData(SERVER_UA, "Plant", Nowhere));
    EXPECT_FALSE(client.Connect());
    const std::string text = ReadFileBytes(log);
    EXPECT_NE(text.find("********** CONNECTION ATTEMPT **********"), std::string::npos) << text;
    EXPECT_NE(text.find("info/client"), std::string::npos) << text;

    // Past its cap the file moves aside and a new one begins.
    OpcUaLog& opcuaLog = OpcUaLog::Instance();
    // The file already holds more than one byte, so the next write rolls it over first: the old
    // file equals the text read before, and the warning starts the new one.
    opcuaLog.SetSizeCap(1);
    opcuaLog.Write(UA_LOGLEVEL_WARNING, UA_LOGCATEGORY_USERLAND, "after the cap");
    // With the cap still at one byte, the later writes would roll the file over again and the
    // checks would read the wrong one.
    opcuaLog.SetSizeCap(10 * 1024 * 1024);
    EXPECT_EQ(ReadFileBytes(log.parent_path() / "opcuaOld.log"), text);
    EXPECT_NE(ReadFileBytes(log).find("after the cap"), std::string::npos);

    // Below the level nothing is written.
    opcuaLog.Write(UA_LOGLEVEL_DEBUG, UA_LOGCATEGORY_USERLAND, "too detailed");
    EXPECT_EQ(ReadFileBytes(log).find("too detailed"), std::string::npos);

    // The stack's numbers are written with a point in any locale.
    {
        // Under this locale plain printf formatting would give "2,5".
        const CommaLocale comma;
        EXPECT_TRUE(comma.Active()) << "the de_DE.UTF-8 locale is not installed";
        UA_LOG_WARNING(opcuaLog.Logger(), UA_LOGCATEGORY_USERLAND, "timeout after %.1f s", 2.5);
    }
    EXPECT_NE(ReadFileBytes(log).find("timeout after 2.5 s"), std::string::npos);
}

// The server offers no encrypted endpoint, so a logon with user and password has to fail in the
// client's security check. The anonymous logon to the same server then succeeds, which rules out
// an unreachable server as the cause.
TEST(OpcUaClient, APasswordIsNeverSentInClear)
{
    ClientHome home;
    UaTestServer server(UaTestServer::Security::NoneOnly);
    ServerData record(SERVER_UA, "Plant", server.Url());
    record.authentication = 1;
    record.user = server.User();
    record.password = server.Password();
    OpcUaClient client(record);
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(client.GetStatus(), UA_STATUSCODE_BADSECURITYMODEINSUFFICIENT);

    record.authentication = 0;
    OpcUaClient anonymous(record);
    EXPECT_TRUE(anonymous.Connect()) << UaStatusText(anonymous.GetStatus());
}
