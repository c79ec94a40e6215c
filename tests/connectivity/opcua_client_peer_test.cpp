// The OPC UA client against both test peers: the open62541 server in this
// process and the node-opcua server in a process of its own.
#include "connectivity/opcua/OpcUaClient.h"

#include "ClientHome.h"
#include "TestPeer.h"
#include "ValueText.h"
#include "connectivity/DataTypeNames.h"
#include "connectivity/opcua/UaText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// These strings go into the record's securitypolicy and must match the server's policy URIs
// character for character.
const char* const Basic256Sha256 = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
const char* const Aes256Sha256RsaPss = "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss";
const char* const PolicyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";

// Each test runs once for each peer kind. Derived fixtures override SetUp to start the same peers
// with other security settings and reuse the helpers below.
class OpcUaClientPeerTest : public testing::TestWithParam<PeerKind>
{
protected:
    // The peer must be started before Record or Node is used, since both ask it for its address,
    // certificate or namespace.
    void SetUp() override { peer_ = StartPeer(GetParam()); }

    // A record as the connection dialog leaves it: the server's certificate kept.
    ServerData Record(int authentication = 0) const
    {
        ServerData record(SERVER_UA, "Test peer", peer_->Url());
        // The peer hands out its certificate as DER bytes, while the record stores Base64 text.
        record.servercertificate = ToBase64(peer_->Certificate().der);
        // As the tests use it: 0 is anonymous, 1 user name and password, 2 a user certificate and
        // 3 an issued token.
        record.authentication = authentication;
        return record;
    }

    // The user name is the peer's own, and the password is left to the caller, so a test can get
    // just the password wrong.
    ServerData UserRecord(const std::string& password) const
    {
        ServerData record = Record(1);
        record.user = peer_->User();
        record.password = password;
        return record;
    }

    // An anonymous session on the most secure endpoint, or a failed test.
    std::unique_ptr<OpcUaClient> Connected() const
    {
        // A fatal assertion cannot be used in a function that returns a value, so a failed
        // connection is recorded and the client is returned all the same. The calls that follow in
        // the test then fail as well.
        auto client = std::make_unique<OpcUaClient>(Record());
        EXPECT_TRUE(client->Connect()) << UaStatusText(client->GetStatus());
        return client;
    }

    // A node of the test namespace, named by a literal that outlives it.
    UA_NodeId Node(const char* name) const { return UA_NODEID_STRING(peer_->Namespace(), const_cast<char*>(name)); }

    static UA_MessageSecurityMode ChannelMode(OpcUaClient& client)
    {
        // If the attribute cannot be read, the mode stays INVALID and matches none of the expected
        // modes.
        UA_MessageSecurityMode mode = UA_MESSAGESECURITYMODE_INVALID;
        UA_Client_getConnectionAttribute_scalar(client.GetClient(), UA_QUALIFIEDNAME(0, const_cast<char*>("securityMode")),
                                                &UA_TYPES[UA_TYPES_MESSAGESECURITYMODE], &mode);
        return mode;
    }

    // The certificate and the server list that discovery fetches are the peer's.
    void ExpectDiscoveryNamesThePeer() const
    {
        std::vector<std::uint8_t> certificate;
        // These discovery calls are static and take just an address: no client and no session are
        // needed. The certificate arrives as raw DER, so it is compared without Base64.
        ASSERT_TRUE(OpcUaClient::GetServerCertificate(peer_->Url(), certificate));
        EXPECT_EQ(certificate, peer_->Certificate().der);

        std::vector<ApplicationInfo> servers;
        ASSERT_EQ(OpcUaClient::FindServers(peer_->Url(), servers), UA_STATUSCODE_GOOD);
        // Stops here on an empty list, because front() below would be undefined.
        ASSERT_FALSE(servers.empty());
        // Each peer has its own application URI, so an answer from the other peer would be
        // noticed.
        EXPECT_EQ(servers.front().applicationUri, GetParam() == PeerKind::Node ? "urn:quorvel:test:node-peer"
                                                                               : "urn:quorvel:test:server");
        EXPECT_FALSE(servers.front().discoveryUrls.empty());
    }

    // Declared before the peer, so it is there before SetUp starts the peer and is destroyed after
    // it.
    ClientHome home_;
    std::unique_ptr<TestPeer> peer_;
};

// The same peers with their None endpoint switched off, as production
// servers have it: discovery still lists their endpoints and certificate,
// and every logon works over their encrypted endpoints.
class SecureOnlyServerTest : public OpcUaClientPeerTest
{
protected:
    // Replaces the base version instead of extending it. Calling that one too would start a second
    // peer with the None endpoint on.
    void SetUp() override { peer_ = StartPeer(GetParam(), PeerSecurity::SecureOnly); }
};

// The framework appends this text to the test names, so it must be unique for each peer and made
// of letters, digits and underscores.
std::string PeerTestName(const testing::TestParamInfo<PeerKind>& info)
{
    return PeerName(info.param);
}

} // namespace

TEST_P(OpcUaClientPeerTest, SecuredSessionsWithAFreshClientCertificate)
{
    // Mode 1 asks for no security and mode 3 for signing and encryption. The last column is what
    // the finished channel must report.
    const struct
    {
        int mode;
        const char* policy;
        UA_MessageSecurityMode channel;
    } cases[] = {
        {0, "", UA_MESSAGESECURITYMODE_SIGNANDENCRYPT}, // the stack takes the most secure endpoint
        {3, Basic256Sha256, UA_MESSAGESECURITYMODE_SIGNANDENCRYPT},
        {3, Aes256Sha256RsaPss, UA_MESSAGESECURITYMODE_SIGNANDENCRYPT},
        {1, PolicyNone, UA_MESSAGESECURITYMODE_NONE},
    };
    for (const auto& c : cases) {
        ServerData record = Record();
        record.securitymode = c.mode;
        record.securitypolicy = c.policy;
        OpcUaClient client(record);
        ASSERT_TRUE(client.Connect()) << c.policy << ": " << UaStatusText(client.GetStatus());
        // A successful Connect says nothing about the protection obtained. Reading the mode from
        // the channel catches a client that quietly settled for a weaker endpoint.
        EXPECT_EQ(ChannelMode(client), c.channel) << c.policy;
        EXPECT_TRUE(client.Disconnect());
        // An orderly disconnect leaves a good status, so a later reader does not mistake it for a
        // failure.
        EXPECT_EQ(client.GetStatus(), UA_STATUSCODE_GOOD);
    }
}

TEST_P(OpcUaClientPeerTest, RefusesAServerItDoesNotTrustAndAModeItDoesNotOffer)
{
    ServerData stranger = Record();
    // This is a well-formed certificate, just not the peer's. The refusal thus comes from the
    // comparison and not from decoding.
    stranger.servercertificate = ToBase64(MakeTestCertificate("Stranger", "urn:stranger").der);
    OpcUaClient untrusted(stranger);
    EXPECT_FALSE(untrusted.Connect());
    EXPECT_EQ(untrusted.GetStatus(), UA_STATUSCODE_BADCERTIFICATEUNTRUSTED);

    // Without the server's certificate only an unsecured channel can be had, and only when asked for.
    ServerData unknown = Record();
    // Text that cannot be decoded counts as having no certificate. With the default mode the
    // connection is refused, and with mode 1 below it succeeds.
    unknown.servercertificate = "not Base64!";
    OpcUaClient refused(unknown);
    EXPECT_FALSE(refused.Connect());
    unknown.securitymode = 1;
    OpcUaClient plain(unknown);
    EXPECT_TRUE(plain.Connect()) << UaStatusText(plain.GetStatus());

    ServerData signOnly = Record();
    // Mode 2 asks for signing without encryption. The peers offer None and sign-and-encrypt, and
    // the client must fail rather than pick either of these instead.
    signOnly.securitymode = 2;
    OpcUaClient sign(signOnly);
    EXPECT_FALSE(sign.Connect());
}

TEST_P(OpcUaClientPeerTest, LogsOnWithUserNameAndPassword)
{
    OpcUaClient user(UserRecord(peer_->Password()));
    EXPECT_TRUE(user.Connect()) << UaStatusText(user.GetStatus());
    // The record names no mode, so this checks that a password logon left to itself still ends up
    // on an encrypted channel.
    EXPECT_EQ(ChannelMode(user), UA_MESSAGESECURITYMODE_SIGNANDENCRYPT);
    EXPECT_TRUE(user.Disconnect());
    // The same object connects again after Disconnect, so the credentials have to survive the
    // first session.
    EXPECT_TRUE(user.Connect()) << "again: " << UaStatusText(user.GetStatus());

    OpcUaClient wrong(UserRecord("not the password"));
    EXPECT_FALSE(wrong.Connect());
    // The status is compared through its user text, because that text is what has to tell a wrong
    // password from other failures.
    EXPECT_EQ(UaStatusText(wrong.GetStatus()), "Incorrect user name or password");

    // Over the None endpoint the password goes encrypted for the trusted server certificate.
    ServerData none = UserRecord(peer_->Password());
    none.securitymode = 1;
    OpcUaClient overNone(none);
    EXPECT_TRUE(overNone.Connect()) << UaStatusText(overNone.GetStatus());

    // ... but never for a certificate the client has not been given.
    none.servercertificate.clear();
    OpcUaClient untrusted(none);
    EXPECT_FALSE(untrusted.Connect());
    EXPECT_EQ(untrusted.GetStatus(), UA_STATUSCODE_BADCERTIFICATEUNTRUSTED);
}

TEST_P(OpcUaClientPeerTest, IssuedTokenIsPresentedOrTheLogonFails)
{
    ServerData issued = Record(3);
    issued.authtoken = "c23gUNW4j9pghj==";
    OpcUaClient offered(issued);
    EXPECT_FALSE(offered.Connect()); // the peers take no issued tokens; no anonymous session instead
    // A token the server turns down and a token that is no use to begin with, tested next, end in
    // different statuses, so the two causes can be told apart.
    EXPECT_EQ(offered.GetStatus(), UA_STATUSCODE_BADIDENTITYTOKENREJECTED);

    issued.authtoken = "";
    OpcUaClient empty(issued);
    EXPECT_FALSE(empty.Connect());
    EXPECT_EQ(empty.GetStatus(), UA_STATUSCODE_BADIDENTITYTOKENINVALID);
}

TEST_P(OpcUaClientPeerTest, CertificateLogonNeedsDecodableCertificateAndKey)
{
    // This pair identifies the user. It is separate from the server certificate that Record puts
    // in.
    const TestCertificate user = MakeTestCertificate("Operator", "urn:quorvel:test:operator");
    ServerData record = Record(2);
    record.authcertificate = ToBase64(user.der);
    record.authkey = ToBase64(user.keyDer);
    // No policy is named with the mode, so the client may choose among the endpoints that sign and
    // encrypt.
    record.securitymode = 3;
    OpcUaClient client(record);
    EXPECT_TRUE(client.Connect()) << UaStatusText(client.GetStatus());
    EXPECT_TRUE(client.Disconnect());
    // As with passwords, the certificate and key must still be usable for a second session of the
    // same client.
    EXPECT_TRUE(client.Connect()) << "again: " << UaStatusText(client.GetStatus());

    // The loop goes over pointers to members. Each round spoils one field of a fresh copy and
    // leaves the other intact, so both fields are shown to be checked.
    for (auto broken : {&ServerData::authcertificate, &ServerData::authkey}) {
        ServerData bad = record;
        bad.*broken = "QUJD\n";
        OpcUaClient refused(bad);
        EXPECT_FALSE(refused.Connect());
        // Both defects give the same status, so it does not tell whether the certificate or the
        // key was unusable.
        EXPECT_EQ(refused.GetStatus(), UA_STATUSCODE_BADCERTIFICATEINVALID);
    }
}

TEST_P(OpcUaClientPeerTest, ReadsAndWritesEveryTypeIndex)
{
    // The arguments run day, month, year, then time with milliseconds, so this is 2 January 2025,
    // 03:04:05.006.
    const wxDateTime written(2, wxDateTime::Jan, 2025, 3, 4, 5, 6);
    // Many start values do not fit a smaller or differently signed type: 60000 exceeds a signed
    // 16-bit number and 10000000000 exceeds 32 bits, so a wrong width would show. Rows run in
    // order on one peer. The second row for index 11 expects the text the first one wrote, so the
    // two cannot be swapped.
    const struct
    {
        int index;
        const char* initial;
        wxAny write;
        const char* after;
    } cases[] = {
        {0, "true", false, "false"},
        {1, "-5", 100L, "100"},
        {2, "200", 7L, "7"},
        {3, "-300", 1234L, "1234"},
        {4, "60000", 3L, "3"},
        {5, "-100000", 42L, "42"},
        {6, "-1", -1L, "-1"},
        {7, "-5000000000", wxAny(static_cast<wxLongLong_t>(9000000000LL)), "9000000000"},
        {8, "10000000000", 5L, "5"},
        {9, "1.5", 2.25, "2.25"},
        {10, "3.25", -7.5, "-7.5"},
        {11, "Tank level", wxString::FromUTF8("Pumpe läuft"), "Pumpe läuft"},
        {11, "Pumpe läuft", wxString(), ""},
        {12, "2024-03-01 12:34:56.789", written, "2025-01-02 03:04:05.006"},
    };
    auto client = Connected();
    for (const auto& c : cases) {
        // The node name is built from the client's own type table, so the peers must name their
        // nodes after the same entries.
        const wxString name = "Types." + UaTypeNames()[c.index].name;
        wxAny value;
        EXPECT_EQ(client->ReadValue(peer_->Namespace(), name, value, c.index), UA_STATUSCODE_GOOD) << name;
        // Decoded explicitly as UTF-8, because the expected texts include a letter outside ASCII.
        EXPECT_EQ(ValueText(value), wxString::FromUTF8(c.initial)) << name;
        EXPECT_EQ(client->WriteValue(peer_->Namespace(), name, c.write, c.index), UA_STATUSCODE_GOOD) << name;
        EXPECT_EQ(client->GetStatus(), UA_STATUSCODE_GOOD);
        wxAny back;
        // The new value is read back into a separate variable, so a write that reports success
        // without effect is caught.
        EXPECT_EQ(client->ReadValue(peer_->Namespace(), name, back, c.index), UA_STATUSCODE_GOOD) << name;
        EXPECT_EQ(ValueText(back), wxString::FromUTF8(c.after)) << name;
    }
}

TEST_P(OpcUaClientPeerTest, AReadingWithoutAValueOfTheTagsTypeIsNeverGood)
{
    // The index must match the node's type exactly: an Int16 asked for as index 5 is refused
    // although the number 7 would fit. Index 13 and index -1 lie outside the type table. An
    // uncertain reading passes its value on together with its status, so callers must look at
    // both. One that carries no value keeps its uncertain status and leaves the variant alone.
    const struct
    {
        const char* node;
        int index;
        UA_StatusCode status;
        const char* value; // what the variant holds afterwards
    } cases[] = {
        {"Other.Int16", 5, UA_STATUSCODE_BADTYPEMISMATCH, "unchanged"}, // no widening
        {"Other.Int16", 3, UA_STATUSCODE_GOOD, "7"},
        {"Other.Array", 5, UA_STATUSCODE_BADTYPEMISMATCH, "unchanged"},
        {"Other.Guid", 11, UA_STATUSCODE_BADTYPEMISMATCH, "unchanged"},
        {"Other.Guid", 13, UA_STATUSCODE_BADDATATYPEIDUNKNOWN, "unchanged"},
        {"Other.Guid", -1, UA_STATUSCODE_BADDATATYPEIDUNKNOWN, "unchanged"},
        {"Other.Uncertain", 10, UA_STATUSCODE_UNCERTAIN, "1.5"},
        {"Other.UncertainInitial", 10, UA_STATUSCODE_UNCERTAININITIALVALUE, "unchanged"},
        {"Other.Missing", 10, UA_STATUSCODE_BADNODEIDUNKNOWN, "unchanged"},
    };
    auto client = Connected();
    for (const auto& c : cases) {
        // The marker makes it visible whether a failed reading touched the caller's variant.
        wxAny value = wxString("unchanged");
        EXPECT_EQ(client->ReadValue(peer_->Namespace(), c.node, value, c.index), c.status)
            << c.node << " " << c.index << ": " << UaStatusText(client->GetStatus());
        // The last status must equal the returned one, for refusals by the client as well as by
        // the server.
        EXPECT_EQ(client->GetStatus(), c.status);
        EXPECT_EQ(ValueText(value), c.value) << c.node << " " << c.index;
    }
}

TEST_P(OpcUaClientPeerTest, WritesThatCannotBeMadeSendNothingOrFail)
{
    auto client = Connected();
    const UA_NodeId node = Node("Types.Int32");
    // The first three writes fail on the client's side, each with its own status: an empty value,
    // a text that is no number and a type index outside the table.
    EXPECT_EQ(client->WriteValue(node, wxAny(), 5), UA_STATUSCODE_BAD);
    EXPECT_EQ(client->WriteValue(node, wxString("abc"), 5), UA_STATUSCODE_BADTYPEMISMATCH);
    EXPECT_EQ(client->WriteValue(node, 1L, 13), UA_STATUSCODE_BADDATATYPEIDUNKNOWN);
    wxAny value;
    ASSERT_EQ(client->ReadValue(node, value, 5), UA_STATUSCODE_GOOD);
    // Still the peer's start value, which shows that none of the three attempts changed the node.
    EXPECT_EQ(ValueText(value), "-100000");

    // Just inequality with GOOD is asked, so the exact refusal code is left to the server.
    EXPECT_NE(client->WriteValue(Node("Other.ReadOnly"), 1.0, 10), UA_STATUSCODE_GOOD);
    EXPECT_NE(client->WriteValue(Node("Types.Int32"), 1.0, 10), UA_STATUSCODE_GOOD); // the server checks the type
}

TEST_P(OpcUaClientPeerTest, BrowsesWithNodeClassAndNameFilters)
{
    auto client = Connected();
    const struct
    {
        // Zero applies no class filter.
        int nodeClass;
        // In these patterns a star stands for any run of characters and a question mark for one.
        // Case matters: "temp*" finds nothing although two names begin with "Temp".
        const char* filter;
        std::vector<wxString> names;
    } cases[] = {
        {UA_NODECLASS_VARIABLE, "Temp*", {"Temperature1", "Temperature2"}},
        {UA_NODECLASS_VARIABLE, "Pres?ure", {"Pressure"}},
        {UA_NODECLASS_VARIABLE, "temp*", {}},
        {UA_NODECLASS_OBJECT, "", {"Area"}},
        {0, "Are?", {"Area"}},
    };
    for (const auto& c : cases) {
        std::vector<BrowseItem> items;
        // Finding nothing is no error: the row that expects no names still has to return GOOD.
        EXPECT_EQ(client->Browse(Node("Plant"), items, c.nodeClass, c.filter), UA_STATUSCODE_GOOD);
        std::vector<wxString> names;
        for (const auto& item : items)
            names.push_back(item.displayName);
        std::vector<wxString> expected = c.names;
        // Both lists are sorted, so the tests do not depend on the order in which a server returns
        // its nodes.
        std::sort(names.begin(), names.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names, expected) << c.nodeClass << " " << c.filter;
    }

    // The entry already present must survive, because Browse adds to the list. A caller that wants
    // just the new results has to clear it first.
    std::vector<BrowseItem> pressure{{"kept", "kept", "kept"}};
    client->Browse(Node("Plant"), pressure, UA_NODECLASS_VARIABLE, "Pressure");
    ASSERT_EQ(pressure.size(), 2u); // appended
    EXPECT_EQ(pressure[1].browseName, "Pressure");
    // The namespace index is taken from the peer, since it need not be the same on both. The cast
    // matches the format's %u.
    EXPECT_EQ(pressure[1].nodeId, wxString::Format("ns=%u;s=Plant.Pressure", unsigned(peer_->Namespace())));
}

TEST_P(OpcUaClientPeerTest, ReadsSingleAttributes)
{
    auto client = Connected();
    UA_Byte access = 0;
    EXPECT_EQ(client->ReadAccessLevel(Node("Other.ReadOnly"), access), UA_STATUSCODE_GOOD);
    // The two lowest bits stand for reading (1) and writing (2): 1 is read-only and 3 allows both.
    // Masking leaves out the other bits.
    EXPECT_EQ(access & 3, 1);
    EXPECT_EQ(client->ReadAccessLevel(Node("Types.Double"), access), UA_STATUSCODE_GOOD);
    EXPECT_EQ(access & 3, 3);

    UA_NodeId type;
    // Has to be fatal: on failure the node id would be unset, and converting or clearing it would
    // be undefined.
    ASSERT_EQ(client->ReadDataType(Node("Types.Double"), type), UA_STATUSCODE_GOOD);
    // This is the standard's numeric id for Double. It is one more than the index 10 that the
    // reads and writes use for the same type.
    EXPECT_EQ(NodeIdToString(type), "i=11");
    // The caller owns the id it receives and must clear it, as a string id holds allocated memory.
    UA_NodeId_clear(&type);

    wxString name;
    UA_UInt16 ns = 0;
    EXPECT_EQ(client->ReadBrowseName(Node("Plant.Pressure"), name, ns), UA_STATUSCODE_GOOD);
    EXPECT_EQ(name, "Pressure");
    EXPECT_EQ(ns, peer_->Namespace());
    wxString display;
    EXPECT_EQ(client->ReadDisplayName(Node("Plant.Pressure"), display), UA_STATUSCODE_GOOD);
    EXPECT_EQ(display, "Pressure");
    wxString description = "kept";
    client->ReadDescription(Node("Plant.Pressure"), description);

    UA_NodeClass nodeClass = UA_NODECLASS_UNSPECIFIED;
    EXPECT_EQ(client->ReadNodeClass(Node("Plant.Area"), nodeClass), UA_STATUSCODE_GOOD);
    EXPECT_EQ(nodeClass, UA_NODECLASS_OBJECT);
    UA_Int32 rank = 0;
    EXPECT_EQ(client->ReadValueRank(Node("Other.Array"), rank), UA_STATUSCODE_GOOD);
    // A value rank of 1 means an array of one dimension.
    EXPECT_EQ(rank, 1);
    UA_NodeId id;
    ASSERT_EQ(client->ReadNodeId(Node("Plant.Area"), id), UA_STATUSCODE_GOOD);
    EXPECT_EQ(NodeIdToString(id), wxString::Format("ns=%u;s=Plant.Area", unsigned(peer_->Namespace())));
    UA_NodeId_clear(&id);
    double interval = -1;
    // Only success is checked here and for the write mask below; the values themselves are left to
    // the server.
    EXPECT_EQ(client->ReadMinimumSamplingInterval(Node("Types.Double"), interval), UA_STATUSCODE_GOOD);
    UA_UInt32 mask = 99;
    EXPECT_EQ(client->ReadUserWriteMask(Node("Types.Double"), mask), UA_STATUSCODE_GOOD);

    // Attribute reads leave the last status of reads and writes alone.
    wxAny value;
    client->ReadValue(Node("Other.Missing"), value, 10);
    EXPECT_NE(client->ReadDisplayName(Node("Other.Missing"), display), UA_STATUSCODE_GOOD);
    // A failed attribute read leaves the output as it was, here the name read earlier from
    // Plant.Pressure.
    EXPECT_EQ(display, "Pressure");
    EXPECT_EQ(client->GetStatus(), UA_STATUSCODE_BADNODEIDUNKNOWN);
}

TEST_P(OpcUaClientPeerTest, DiscoversEndpointsAndServers)
{
    // Starts with one blank entry. Exactly three entries afterwards show that GetEndpoints
    // replaces the contents, unlike Browse, which would have made four.
    std::vector<EndpointInfo> endpoints(1);
    ASSERT_EQ(OpcUaClient::GetEndpoints(peer_->Url(), endpoints), UA_STATUSCODE_GOOD);
    ASSERT_EQ(endpoints.size(), 3u);
    // The least secure endpoint comes first and the most secure last, and the checks on front()
    // and back() below rely on that order.
    EXPECT_TRUE(std::is_sorted(endpoints.begin(), endpoints.end(), [](const EndpointInfo& a, const EndpointInfo& b) {
        return a.securityLevel < b.securityLevel;
    }));
    EXPECT_EQ(endpoints.front().securityMode, UA_MESSAGESECURITYMODE_NONE);
    EXPECT_EQ(endpoints.back().securityMode, UA_MESSAGESECURITYMODE_SIGNANDENCRYPT);
    EXPECT_FALSE(endpoints.front().serverName.empty());
    EXPECT_EQ(endpoints.back().serverCertificate, ToBase64(peer_->Certificate().der));
    // The token types are bits, and masking with 3 tests two of them without ruling out that more
    // are offered.
    EXPECT_EQ(endpoints.back().userTokenTypes & 3u, 3u); // anonymous and user name

    ExpectDiscoveryNamesThePeer();

    // Neither peer is a multicast discovery server: the failure is reported and nothing appended.
    std::vector<ServerData> onNetwork{ServerData(SERVER_UA, "kept", "")};
    EXPECT_NE(OpcUaClient::FindServersOnNetwork(peer_->Url(), onNetwork), UA_STATUSCODE_GOOD);
    EXPECT_EQ(onNetwork.size(), 1u);
}

// Runs the whole suite once against each peer, with the peer's name in the test name.
INSTANTIATE_TEST_SUITE_P(Peers, OpcUaClientPeerTest, testing::Values(PeerKind::InProcess, PeerKind::Node),
                         PeerTestName);

TEST_P(SecureOnlyServerTest, DiscoveryListsTheEncryptedEndpointsAndTheCertificate)
{
    std::vector<EndpointInfo> endpoints;
    ASSERT_EQ(OpcUaClient::GetEndpoints(peer_->Url(), endpoints), UA_STATUSCODE_GOOD);
    // Without this the loop would pass on an empty list without having checked anything.
    ASSERT_FALSE(endpoints.empty());
    for (const EndpointInfo& endpoint : endpoints) {
        EXPECT_EQ(endpoint.securityMode, UA_MESSAGESECURITYMODE_SIGNANDENCRYPT) << endpoint.securityPolicyUri;
        EXPECT_EQ(endpoint.serverCertificate, ToBase64(peer_->Certificate().der));
    }
    EXPECT_EQ(endpoints.back().userTokenTypes & 3u, 3u); // anonymous and user name

    ExpectDiscoveryNamesThePeer();
}

TEST_P(SecureOnlyServerTest, LogsOnAndTellsAWrongPasswordFromOtherFailures)
{
    // The anonymous row carries a wrong password on purpose: it must be ignored when the
    // authentication is 0.
    const struct
    {
        int authentication;
        bool rightPassword;
        const char* expected; // the user's text for the outcome
    } cases[] = {
        {0, false, ""},
        {1, true, ""},
        {1, false, "Incorrect user name or password"},
    };
    for (const auto& c : cases) {
        ServerData record = UserRecord(c.rightPassword ? peer_->Password() : "not the password");
        // Has to follow UserRecord, which sets the authentication to 1.
        record.authentication = c.authentication;
        OpcUaClient client(record);
        const bool connected = client.Connect();
        // An empty text stands for success, so one comparison covers both outcomes and prints the
        // reason if a logon fails unexpectedly.
        const wxString text = connected ? wxString() : UaStatusText(client.GetStatus());
        EXPECT_EQ(text, wxString(c.expected)) << c.authentication << " " << c.rightPassword;
        // A session that opened must also be usable, so one value is read through it.
        if (connected) {
            wxAny value;
            EXPECT_EQ(client.ReadValue(peer_->Namespace(), "Types.Double", value, UA_TYPES_DOUBLE),
                      UA_STATUSCODE_GOOD);
        }
    }
}

// Suites are instantiated by name. Deriving from OpcUaClientPeerTest passes on the helpers, but
// neither its tests nor its parameters.
INSTANTIATE_TEST_SUITE_P(Peers, SecureOnlyServerTest, testing::Values(PeerKind::InProcess, PeerKind::Node),
                         PeerTestName);

namespace {

// Derives from the general fixture for its helpers and changes just how the peer is started.
class RefusingServerTest : public OpcUaClientPeerTest
{
protected:
    void SetUp() override { peer_ = StartPeer(GetParam(), PeerSecurity::RefusesClients); }
};

} // namespace

// A server that does not trust our certificate says so at once; the user
// reads that rejection, not a timeout the stack's retries ran into.
TEST_P(RefusingServerTest, ARefusedCertificateIsReportedAsSuch)
{
    // Covers the automatic choice as well as an explicit request for signing and encryption, since
    // both have to report the rejection.
    for (int mode : {0, 3}) {
        // The record holds the peer's real certificate, so the client has no objection of its own
        // and the refusal comes from the server.
        ServerData record = Record();
        record.securitymode = mode;
        OpcUaClient client(record);
        EXPECT_FALSE(client.Connect());
        const UA_StatusCode status = client.GetStatus();
        // Either of the two security statuses will do, since both name a rejection. A timeout or a
        // lost connection fails the test.
        EXPECT_TRUE(status == UA_STATUSCODE_BADSECURITYCHECKSFAILED || status == UA_STATUSCODE_BADCERTIFICATEUNTRUSTED)
            << mode << ": " << UaStatusText(status);
    }
}

// This suite needs its own instantiation as well, or its test would not run against either peer.
INSTANTIATE_TEST_SUITE_P(Peers, RefusingServerTest, testing::Values(PeerKind::InProcess, PeerKind::Node),
                         PeerTestName);
