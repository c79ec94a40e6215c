// Group workers against an OPC UA server that goes away, comes back, or
// answers slowly: a dead server is seen by the first request of a cycle, a
// lost connection is tried again with a growing wait until the server is
// back (and the user is told both), a group is read in as few requests as
// the server allows, and a stop is taken between two requests and during a
// connection attempt.
#include "ClientHome.h"
#include "FreePort.h"
#include "GroupWorkerFixture.h"
#include "SilentHost.h"
#include "UaTestServer.h"
#include "connectivity/TagCellText.h"
#include "connectivity/opcua/CertificateSummary.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

class GroupWorkerOutageTest : public GroupWorkerTest
{
protected:
    ServerData Record(const UaTestServer& server) const
    {
        ServerData record(SERVER_UA, "Plant", server.Url());
        record.servercertificate = ToBase64(server.Certificate().der);
        return record;
    }

    // An input group of 15 double tags, a loop's signals, spread over the
    // server's double variables.
    TestGroup& Inputs(const UaTestServer& server)
    {
        const char* const nodes[] = {"Types.Double", "Plant.Temperature1", "Plant.Temperature2", "Plant.Pressure"};
        TestGroup& inputs = Group("LP1_In", true, 100);
        for (int i = 0; i < 15; ++i)
            inputs.Add(wxString::Format("T%d", i),
                       wxString::Format("ns=%u;s=%s", unsigned(server.Namespace()), nodes[i % 4]), UA_TYPES_DOUBLE);
        return inputs;
    }

    std::vector<wxString> MessagesOfLevel(int level) const
    {
        std::vector<wxString> texts;
        for (const auto& [messageLevel, text] : sink_.Messages())
            if (messageLevel == level)
                texts.push_back(text);
        return texts;
    }

    ClientHome home_;
};

// What the server's write callback shares with the test: how many writes it
// had, and a hold on the first variable's write until the test lets it go.
struct WriteHold
{
    std::mutex mutex;
    std::condition_variable changed;
    int writes = 0;
    bool entered = false;
    bool released = false;

    void Release()
    {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    bool WaitEntered()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 30s, [this] { return entered; });
    }
};

// Runs on the server's thread while the worker waits for the write's answer.
void OnWrite(UA_Server*, const UA_NodeId*, void*, const UA_NodeId*, void* context, const UA_NumericRange*,
             const UA_DataValue*)
{
    auto* hold = static_cast<WriteHold*>(context);
    std::unique_lock lock(hold->mutex);
    ++hold->writes;
    if (hold->entered)
        return;
    hold->entered = true;
    hold->changed.notify_all();
    hold->changed.wait(lock, [hold] { return hold->released; });
}

} // namespace

TEST_F(GroupWorkerOutageTest, ADeadServerIsSeenAtOnceAndTheGroupReconnectsWhenItIsBack)
{
    auto server = std::make_unique<UaTestServer>();
    const unsigned short port = server->Port();
    const TestCertificate certificate = server->Certificate();
    const ServerData record = Record(*server);
    TestGroup& inputs = Inputs(*server);
    GroupData& group = *inputs.group;

    Start(record, inputs);
    cycles_.WaitUntilParked(1);
    EXPECT_EQ(GroupLinkText(group), "Connected");
    cycles_.Advance(100ms);
    const std::uint32_t requests = server->ReadRequests();
    cycles_.Advance(100ms);
    EXPECT_EQ(server->ReadRequests() - requests, 1u) << "one read request covers the group";
    for (TagData* tag : inputs.Tags())
    {
        EXPECT_EQ(StateOf(*tag).quality, 100);
        EXPECT_EQ(StateOf(*tag).count, 2);
    }

    // The server dies: the next cycle's one request fails, every tag turns
    // bad in that cycle and the user is told the connection is lost and
    // tried again.
    server.reset();
    const std::size_t reads = sink_.Reads();
    cycles_.Advance(100ms);
    EXPECT_EQ(sink_.Reads(), reads + 1) << "the failed read's one report: the tags were bad by then";
    for (TagData* tag : inputs.Tags())
    {
        EXPECT_EQ(StateOf(*tag).quality, 0);
        EXPECT_EQ(StateOf(*tag).count, 2);
    }
    EXPECT_EQ(group.link.load(), GroupLink::Lost);
    EXPECT_EQ(GroupLinkText(group), "Connection lost, retrying");
    const std::vector<wxString> errors = MessagesOfLevel(2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].StartsWith("Connection to server Plant for group LP1_In lost (")) << errors[0];
    EXPECT_TRUE(errors[0].EndsWith("; it is tried again until the server answers")) << errors[0];

    // While it is gone the group tries again after 1, 2, 4, 8 s: each attempt
    // fails, and the user is not told again.
    const std::size_t waitsBefore = cycles_.Waits().size();
    cycles_.Advance(15s);
    const std::vector<std::chrono::milliseconds> waits = cycles_.Waits();
    const std::vector<std::chrono::milliseconds> retries(waits.begin() + static_cast<std::ptrdiff_t>(waitsBefore),
                                                         waits.end());
    EXPECT_EQ(retries, (std::vector<std::chrono::milliseconds>{2s, 4s, 8s, 16s})) << "after the first wait of 1 s";
    EXPECT_EQ(GroupLinkText(group), "Connection lost, retrying");
    EXPECT_EQ(MessagesOfLevel(2).size(), 1u) << "told once";

    // It comes back on the same address: within the retry wait the group
    // connects by itself, the user is told, and the readings flow again.
    server = std::make_unique<UaTestServer>(UaTestServer::Security::Full, port, certificate);
    cycles_.Advance(16s);
    EXPECT_EQ(server->SessionsOpened(), 1u);
    EXPECT_EQ(GroupLinkText(group), "Connected");
    cycles_.Advance(100ms);
    EXPECT_EQ(StateOf(inputs[0]).quality, 100);
    EXPECT_EQ(StateOf(inputs[0]).Number(), 3.25);
    const std::vector<wxString> news = MessagesOfLevel(0);
    ASSERT_EQ(news.size(), 1u);
    EXPECT_EQ(news[0], "Connection to server Plant for group LP1_In is working again");
    const std::vector<std::pair<GroupData*, GroupLink>> expected{
        {&group, GroupLink::Connected}, {&group, GroupLink::Lost}, {&group, GroupLink::Connected}};
    EXPECT_EQ(sink_.Links(), expected);

    // Stopped, the group shows no state and counts as not connected.
    workers_.Stop(group);
    EXPECT_EQ(GroupLinkText(group), "");
    EXPECT_EQ(group.link.load(), GroupLink::Idle);
}

// A server that takes only so many nodes per read gets as few requests as
// its limit allows, rather than a request it would refuse.
TEST_F(GroupWorkerOutageTest, AServersLimitOfNodesPerReadSplitsTheCycle)
{
    UaTestServer server;
    server.Pause(); // its thread reads the configuration
    UA_Server_getConfig(server.Server())->maxNodesPerRead = 4;
    server.Resume();
    TestGroup& inputs = Inputs(server);
    Start(Record(server), inputs);
    cycles_.WaitUntilParked(1);
    cycles_.Advance(100ms);
    const std::uint32_t requests = server.ReadRequests();
    cycles_.Advance(100ms);
    EXPECT_EQ(server.ReadRequests() - requests, 4u) << "15 tags, at most 4 a request";
    for (TagData* tag : inputs.Tags())
    {
        EXPECT_EQ(StateOf(*tag).quality, 100);
        EXPECT_EQ(StateOf(*tag).count, 2);
    }
}

// A server that cannot be reached is tried again with a growing wait, from
// 1 s up to 30 s; the user is told once.
TEST_F(GroupWorkerOutageTest, AFailedFirstConnectionIsShownAndRetriedWithAGrowingWait)
{
    ServerData record(SERVER_UA, "Plant", wxString::Format("opc.tcp://127.0.0.1:%u", unsigned(FreeLoopbackPort())));
    TestGroup& inputs = Group("LP1_In", true, 100);
    inputs.Add("PV_In", "ns=1;s=Plant.Temperature1", UA_TYPES_DOUBLE);
    Start(record, inputs);
    cycles_.WaitUntilParked(1);
    cycles_.Advance(120s);
    EXPECT_EQ(inputs.group->link.load(), GroupLink::Failed);
    EXPECT_EQ(GroupLinkText(*inputs.group), "Connection failed, retrying");
    ASSERT_EQ(MessagesOfLevel(2).size(), 1u);
    EXPECT_TRUE(MessagesOfLevel(2)[0].EndsWith("; it is tried again until the server answers"));
    EXPECT_EQ(sink_.Reads(), 0u);
    EXPECT_EQ(cycles_.Waits(), (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s, 30s, 30s, 30s}));
    const std::vector<std::pair<GroupData*, GroupLink>> expected{{inputs.group.get(), GroupLink::Failed}};
    EXPECT_EQ(sink_.Links(), expected);
}

// A stop during a write step is taken after the request under way: the
// other changed tags keep their marks for the next worker, and the caller
// waits for one request, whatever the number of tags.
TEST_F(GroupWorkerOutageTest, AStopIsTakenBetweenTwoRequests)
{
    UaTestServer server;
    WriteHold hold;
    TestGroup& outputs = Group("LP1_Out", false, 100);
    for (int i = 0; i < 15; ++i)
    {
        const std::string name = "Plant.Out" + std::to_string(i);
        const UA_Double zero = 0;
        server.AddVariableNode(name, &UA_TYPES[UA_TYPES_DOUBLE], &zero);
        UA_NodeId node = UA_NODEID_STRING(server.Namespace(), const_cast<char*>(name.c_str()));
        ASSERT_EQ(UA_Server_setNodeContext(server.Server(), node, &hold), UA_STATUSCODE_GOOD);
        ASSERT_EQ(UA_Server_setVariableNode_valueCallback(server.Server(), node, UA_ValueCallback{nullptr, OnWrite}),
                  UA_STATUSCODE_GOOD);
        TagData& tag = outputs.Add(wxString::Format("Out%d", i),
                                   wxString::Format("ns=%u;s=%s", unsigned(server.Namespace()), name), UA_TYPES_DOUBLE);
        StoreOutput(tag, double(i + 1));
    }
    cycles_.onStop = [&hold] { hold.Release(); };

    Start(Record(server), outputs);
    cycles_.WaitUntilParked(1);
    std::thread cycle([this] { cycles_.Advance(100ms); });
    ASSERT_TRUE(hold.WaitEntered()) << "the first write never reached the server";
    workers_.Stop(*outputs.group); // the server answers the first write only now
    cycle.join();

    {
        std::lock_guard lock(hold.mutex);
        EXPECT_EQ(hold.writes, 1);
    }
    EXPECT_FALSE(StateOf(outputs[0]).changed);
    EXPECT_EQ(StateOf(outputs[0]).quality, 100);
    for (int i = 1; i < 15; ++i)
        EXPECT_TRUE(StateOf(outputs[i]).changed) << i;
}

// A server that hangs answers nothing: the cycle's one request runs into the
// request timeout, the connection counts as lost (every tag bad, the user
// told), and the stop that follows does not wait a second timeout for a
// farewell the server cannot answer.
TEST_F(GroupWorkerOutageTest, AServerThatHangsCostsOneRequestTimeout)
{
    UaTestServer server;
    TestGroup& inputs = Inputs(server);
    Start(Record(server), inputs);
    cycles_.WaitUntilParked(1);
    cycles_.Advance(100ms);
    ASSERT_EQ(StateOf(inputs[0]).quality, 100);

    server.Pause();
    cycles_.Advance(100ms);
    for (TagData* tag : inputs.Tags())
        EXPECT_EQ(StateOf(*tag).quality, 0);
    EXPECT_EQ(inputs.group->link.load(), GroupLink::Lost);
    const std::vector<wxString> errors = MessagesOfLevel(2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].Contains("BadTimeout")) << errors[0];

    const auto before = std::chrono::steady_clock::now();
    workers_.Stop(*inputs.group);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s) << "the stop waited for the hung server again";
    server.Resume();
}

// A host that takes the connection and never answers holds each worker in
// its connection attempt, which the stack would keep up for its whole
// timeout. Stopping the groups ends the attempts at once: nothing counts as
// failed, and the clients have let go of the host when the stop returns.
TEST_F(GroupWorkerOutageTest, AStopEndsAConnectionAttemptThatTheHostNeverAnswers)
{
    SilentHost host;
    const ServerData record(SERVER_UA, "Plant", wxString::FromUTF8(host.Url()));
    TestGroup& inputs = Group("LP1_In", true, 100);
    inputs.Add("PV_In", "ns=1;s=LP1.PV_In", UA_TYPES_DOUBLE);
    TestGroup& outputs = Group("LP1_Out", false, 100);
    outputs.Add("CV_Out", "ns=1;s=LP1.CV_Out", UA_TYPES_DOUBLE);
    Start(record, inputs);
    Start(record, outputs);
    ASSERT_TRUE(host.WaitForClients(2)) << "both workers are in their connection attempts";

    StopAll();
    EXPECT_EQ(host.ClosedByClients(), 2u);
    EXPECT_TRUE(sink_.Messages().empty()) << "given up, not failed: " << sink_.Messages().front().second;
    EXPECT_EQ(inputs.group->link.load(), GroupLink::Idle);
    EXPECT_EQ(outputs.group->link.load(), GroupLink::Idle);
}

// The server comes back with a new certificate. The group refuses it as it
// must, and tells the user that the certificate is not trusted, with the new
// one's thumbprint and where to review and trust it, rather than a server
// that stays away; it keeps trying, and says it once.
TEST_F(GroupWorkerOutageTest, AServerBackWithANewCertificateIsToldApartFromOneThatIsAway)
{
    auto server = std::make_unique<UaTestServer>();
    const unsigned short port = server->Port();
    const ServerData record = Record(*server);
    TestGroup& inputs = Inputs(*server);
    GroupData& group = *inputs.group;
    Start(record, inputs);
    cycles_.WaitUntilParked(1);
    ASSERT_EQ(GroupLinkText(group), "Connected");

    server.reset();
    cycles_.Advance(100ms);
    ASSERT_EQ(group.link.load(), GroupLink::Lost);
    const TestCertificate renewed = MakeTestCertificate("Quorvel test server", "urn:quorvel:test:server");
    server = std::make_unique<UaTestServer>(UaTestServer::Security::Full, port, renewed);
    cycles_.Advance(1s);
    EXPECT_EQ(server->SessionsOpened(), 0u);
    EXPECT_EQ(group.link.load(), GroupLink::Untrusted);
    EXPECT_EQ(GroupLinkText(group), "Certificate not trusted");
    const std::vector<wxString> errors = MessagesOfLevel(2);
    ASSERT_EQ(errors.size(), 2u) << "the loss, then the certificate";
    const std::optional<CertificateSummary> summary = SummarizeCertificate(wxString(ToBase64(renewed.der)), 0);
    ASSERT_TRUE(summary);
    EXPECT_EQ(errors[1], "Server Plant offers a certificate that is not the one trusted for it (SHA-256 thumbprint " +
                             summary->thumbprint +
                             "), so group LP1_In cannot connect; it is tried again. To review the new certificate "
                             "and trust it: disconnect, choose \"Browse this computer\" on the server, pick the "
                             "server, press \"Discover...\" and compare the thumbprint with the one the server's "
                             "administrator gives you.");

    cycles_.Advance(2s);
    EXPECT_EQ(MessagesOfLevel(2).size(), 2u) << "told once";
    EXPECT_EQ(group.link.load(), GroupLink::Untrusted);
}

// A server that takes each connection and drops it before it has worked (a
// plant restarting again and again): one outage for the user, told once,
// and "working again" only when a connection has worked.
TEST_F(GroupWorkerOutageTest, AServerThatDropsEachConnectionBeforeItWorksMakesOneEpisode)
{
    auto server = std::make_unique<UaTestServer>();
    const unsigned short port = server->Port();
    const TestCertificate certificate = server->Certificate();
    const ServerData record = Record(*server);
    TestGroup& inputs = Inputs(*server);
    Start(record, inputs);
    cycles_.WaitUntilParked(1);
    cycles_.Advance(100ms);
    ASSERT_EQ(StateOf(inputs[0]).quality, 100);

    server.reset();
    cycles_.Advance(100ms);
    ASSERT_EQ(inputs.group->link.load(), GroupLink::Lost);
    // Each connection is made, and lost at its first read; the waits grow.
    for (const auto retry : {1s, 2s, 4s})
    {
        server = std::make_unique<UaTestServer>(UaTestServer::Security::Full, port, certificate);
        cycles_.Advance(retry);
        ASSERT_EQ(inputs.group->link.load(), GroupLink::Connected) << retry.count();
        server.reset();
        cycles_.Advance(100ms);
        ASSERT_EQ(inputs.group->link.load(), GroupLink::Lost) << retry.count();
    }
    EXPECT_EQ(MessagesOfLevel(2).size(), 1u) << "one episode";
    EXPECT_TRUE(MessagesOfLevel(0).empty()) << "no connection worked";

    server = std::make_unique<UaTestServer>(UaTestServer::Security::Full, port, certificate);
    cycles_.Advance(8s);
    cycles_.Advance(100ms);
    EXPECT_EQ(StateOf(inputs[0]).quality, 100);
    EXPECT_EQ(MessagesOfLevel(0),
              std::vector<wxString>{"Connection to server Plant for group LP1_In is working again"});
    EXPECT_EQ(MessagesOfLevel(2).size(), 1u);
}

// A server not there when the group starts and reached later has never
// worked: it is not "working again". What the user must know of the group's
// addresses is told at the first connection that succeeds.
TEST_F(GroupWorkerOutageTest, AServerReachedAfterAFailedStartIsNotWorkingAgainAndItsUnknownAddressesAreTold)
{
    auto server = std::make_unique<UaTestServer>();
    const unsigned short port = server->Port();
    const TestCertificate certificate = server->Certificate();
    const ServerData record = Record(*server);
    const unsigned ns = server->Namespace();
    server.reset();
    TestGroup& inputs = Group("LP1_In", true, 100);
    inputs.Add("PV_In", wxString::Format("ns=%u;s=Plant.Temperature1", ns), UA_TYPES_DOUBLE);
    inputs.Add("SP_In", wxString::Format("ns=%u;s=Plant.Nothing", ns), UA_TYPES_DOUBLE);
    Start(record, inputs);
    cycles_.WaitUntilParked(1);
    ASSERT_EQ(inputs.group->link.load(), GroupLink::Failed);

    server = std::make_unique<UaTestServer>(UaTestServer::Security::Full, port, certificate);
    cycles_.Advance(1s);
    cycles_.Advance(100ms);
    EXPECT_EQ(StateOf(inputs[0]).quality, 100);
    EXPECT_TRUE(MessagesOfLevel(0).empty());
    EXPECT_EQ(MessagesOfLevel(1),
              std::vector<wxString>{"1 of the 2 tags of group LP1_In have addresses that server Plant does not know: "
                                    "their values cannot be read or written"});
}
