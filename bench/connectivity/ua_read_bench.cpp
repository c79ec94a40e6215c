// OPC UA reads of one loop's input group against an open62541 server in this
// process on loopback.
// - UaReadGroupWorkerVersusBareClient: the group worker's read cycle
//   (GroupIo::Read, one read request for the group, each reading stored in
//   its tag) against a bare open62541 client making the same request. The
//   two alternate inside each iteration, so that whatever else the machine
//   does slows both alike; the counter "ratio" is the worker's rate over the
//   bare client's.
// - UaGroupCycleVersusSingleRead: one read cycle of a 15-tag group against
//   one read of a single node by a bare client, alternating the same way;
//   the counter "ratio" is the cycle's time over the single read's.
#include "TempDir.h"
#include "UserFolders.h"

#include "FreePort.h"
#include "connectivity/GroupEvents.h"
#include "connectivity/GroupIo.h"
#include "connectivity/ServerConnection.h"
#include "connectivity/opcua/ClientCertificate.h"
#include "connectivity/opcua/OpcUaClient.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "core/GroupData.h"
#include "core/TagData.h"

#include <benchmark/benchmark.h>
#include <open62541/client_config_default.h>
#include <open62541/client_highlevel.h>
#include <open62541/plugin/log_stdout.h>
#include <open62541/server.h>
#include <open62541/server_config_default.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int tagCount = 16; // an input group with a loop's signals

// A plain open62541 server on 127.0.0.1 with one double variable per tag
// ("LP1.Tag<n>"), iterated on its own thread.
class BenchServer
{
public:
    BenchServer()
    {
        port_ = FreeLoopbackPort();
        UA_ServerConfig config;
        std::memset(&config, 0, sizeof config);
        config.logging = UA_Log_Stdout_new(UA_LOGLEVEL_ERROR);
        if (UA_ServerConfig_setMinimal(&config, port_, nullptr) != UA_STATUSCODE_GOOD)
            throw std::runtime_error("cannot configure the server");
        // Listen on the loopback interface only.
        UA_Array_delete(config.serverUrls, config.serverUrlsSize, &UA_TYPES[UA_TYPES_STRING]);
        config.serverUrls = UA_String_new();
        config.serverUrlsSize = 1;
        config.serverUrls[0] = UA_STRING_ALLOC(Url().c_str());
        server_ = UA_Server_newWithConfig(&config);
        namespace_ = UA_Server_addNamespace(server_, "urn:quorvel:bench");
        for (int i = 0; i < tagCount; ++i)
        {
            const std::string name = NodeName(i);
            UA_VariableAttributes attributes = UA_VariableAttributes_default;
            UA_Double value = 20.0 + i;
            UA_Variant_setScalar(&attributes.value, &value, &UA_TYPES[UA_TYPES_DOUBLE]);
            attributes.dataType = UA_TYPES[UA_TYPES_DOUBLE].typeId;
            attributes.accessLevel = UA_ACCESSLEVELMASK_READ;
            const UA_NodeId id = UA_NODEID_STRING(namespace_, const_cast<char*>(name.c_str()));
            if (UA_Server_addVariableNode(server_, id, UA_NODEID_NUMERIC(0, UA_NS0ID_OBJECTSFOLDER),
                                          UA_NODEID_NUMERIC(0, UA_NS0ID_ORGANIZES),
                                          UA_QUALIFIEDNAME(namespace_, const_cast<char*>(name.c_str())),
                                          UA_NODEID_NUMERIC(0, UA_NS0ID_BASEDATAVARIABLETYPE), attributes, nullptr,
                                          nullptr) != UA_STATUSCODE_GOOD)
                throw std::runtime_error("cannot add " + name);
        }
        if (UA_Server_run_startup(server_) != UA_STATUSCODE_GOOD)
            throw std::runtime_error("the server did not start");
        thread_ = std::thread([this] {
            while (!stop_)
                UA_Server_run_iterate(server_, true);
        });
    }
    ~BenchServer()
    {
        stop_ = true;
        thread_.join();
        UA_Server_run_shutdown(server_);
        UA_Server_delete(server_);
    }

    std::string Url() const { return "opc.tcp://127.0.0.1:" + std::to_string(port_); }
    UA_UInt16 Namespace() const { return namespace_; }
    static std::string NodeName(int i) { return "LP1.Tag" + std::to_string(i); }

private:
    unsigned short port_ = 0;
    UA_Server* server_ = nullptr;
    UA_UInt16 namespace_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class CountingSink final : public GroupEventSink
{
public:
    void GroupRead(GroupData*) override {}
    void GroupWritten(GroupData*) override {}
    void GroupMessage(int, const wxString&) override { ++messages; }
    void GroupLinkChanged(GroupData*) override {}
    int messages = 0;
};

// The program's data folders in a temporary folder, with the client
// certificate the start-up would make.
class ClientFolders
{
public:
    ClientFolders()
    {
        FolderRegistry* folders = AppContext::Get()->GetFolders();
        folders->SetBase(wxFileName::DirName(home_.Path().string()));
        folders->AddFolder("Certificates", "");
        folders->AddFolder("Log", "");
        if (!CreateClientCertificate(folders->GetPath("Certificates"), StartUpCertificateParams()))
            throw std::runtime_error("cannot make the client certificate");
    }

private:
    TempDir home_;
};

// A bare open62541 client, connected without security, as a plain
// application would read.
class BareClient
{
public:
    explicit BareClient(const std::string& url)
    {
        UA_ClientConfig config;
        std::memset(&config, 0, sizeof config);
        config.logging = UA_Log_Stdout_new(UA_LOGLEVEL_ERROR);
        UA_ClientConfig_setDefault(&config);
        client_ = UA_Client_newWithConfig(&config);
        connected_ = UA_Client_connect(client_, url.c_str()) == UA_STATUSCODE_GOOD;
    }
    ~BareClient()
    {
        UA_Client_disconnect(client_);
        UA_Client_delete(client_);
    }
    bool Connected() const { return connected_; }

    // One read request for the Value attributes of `nodes`; false when any failed.
    bool Read(const std::vector<UA_ReadValueId>& nodes)
    {
        UA_ReadRequest request;
        UA_ReadRequest_init(&request);
        request.nodesToRead = const_cast<UA_ReadValueId*>(nodes.data());
        request.nodesToReadSize = nodes.size();
        request.timestampsToReturn = UA_TIMESTAMPSTORETURN_NEITHER;
        UA_ReadResponse response = UA_Client_Service_read(client_, request);
        bool good = response.responseHeader.serviceResult == UA_STATUSCODE_GOOD &&
                    response.resultsSize == nodes.size();
        for (size_t i = 0; good && i < response.resultsSize; ++i)
            good = !response.results[i].hasStatus || response.results[i].status == UA_STATUSCODE_GOOD;
        UA_ReadResponse_clear(&response);
        return good;
    }

private:
    UA_Client* client_ = nullptr;
    bool connected_ = false;
};

// The first `count` tags of the server as an input group read by a worker's
// connection, and the same nodes as read items for a bare client.
class GroupRig
{
public:
    GroupRig(const BenchServer& server, int count)
        : group_("LP1_In", "", true, 100),
          connection_(ServerData(SERVER_UA, "Bench", wxString::FromUTF8(server.Url())))
    {
        for (int i = 0; i < count; ++i)
        {
            const wxString address =
                wxString::Format("ns=%u;s=%s", unsigned(server.Namespace()), BenchServer::NodeName(i));
            owned_.push_back(std::make_unique<TagData>(wxString::Format("Tag%d", i), address, "", UA_TYPES_DOUBLE,
                                                       TagData::AccessReadable));
            tags_.push_back(owned_.back().get());
            names_.push_back(BenchServer::NodeName(i));
        }
        for (const std::string& name : names_)
        {
            UA_ReadValueId item;
            UA_ReadValueId_init(&item);
            item.nodeId = UA_NODEID_STRING(server.Namespace(), const_cast<char*>(name.c_str()));
            item.attributeId = UA_ATTRIBUTEID_VALUE;
            items_.push_back(item);
        }
        if (connection_.IsConnected())
            io_ = std::make_unique<GroupIo>(connection_, group_, tags_, sink_);
    }

    // Why the worker side cannot run; empty when it can.
    std::string Failure() const
    {
        return connection_.IsConnected() ? std::string() : "no connection: " + connection_.GetError().utf8_string();
    }
    GroupIo& Io() { return *io_; }
    const std::vector<UA_ReadValueId>& Items() const { return items_; }
    // Whether every read went well: no message, and the tags good.
    bool AllGood()
    {
        std::lock_guard lock(tags_.front()->mutex);
        return sink_.messages == 0 && tags_.front()->quality == 100;
    }

private:
    GroupData group_;
    std::vector<std::unique_ptr<TagData>> owned_;
    std::vector<TagData*> tags_;
    std::vector<std::string> names_; // the node ids' strings point here
    std::vector<UA_ReadValueId> items_;
    CountingSink sink_;
    ServerConnection connection_;
    std::unique_ptr<GroupIo> io_;
};

using Seconds = std::chrono::duration<double>;

// What both benchmarks read with: the server, a worker's group of `count`
// tags and a bare client.
struct ReadBench
{
    explicit ReadBench(int count) : rig(server, count), bare(server.Url()) {}

    ClientFolders folders;
    BenchServer server;
    GroupRig rig;
    BareClient bare;
};

// The set-up, or null with the benchmark skipped when a side cannot read.
std::unique_ptr<ReadBench> SetUpReads(benchmark::State& state, int count)
{
    IsolateUserFolders();
    static wxInitializer wx;
    wxLog::SetLogLevel(wxLOG_Warning);
    auto bench = std::make_unique<ReadBench>(count);
    const std::string failure = bench->rig.Failure();
    if (failure.empty() && bench->bare.Connected())
        return bench;
    state.SkipWithError(failure.empty() ? "the bare client did not connect" : failure.c_str());
    return nullptr;
}

// Times the worker's read cycle and a bare client's read in turns, once
// each per iteration, so that load on the machine slows both alike.
std::pair<Seconds, Seconds> InTurns(benchmark::State& state, ReadBench& bench,
                                    const std::vector<UA_ReadValueId>& bareItems)
{
    Seconds worker{0};
    Seconds plain{0};
    int failures = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        bench.rig.Io().Read();
        worker += std::chrono::steady_clock::now() - start;

        start = std::chrono::steady_clock::now();
        failures += bench.bare.Read(bareItems) ? 0 : 1;
        plain += std::chrono::steady_clock::now() - start;
    }
    if (failures > 0 || !bench.rig.AllGood())
        state.SkipWithError("a read failed");
    return {worker, plain};
}

void UaReadGroupWorkerVersusBareClient(benchmark::State& state)
{
    const std::unique_ptr<ReadBench> bench = SetUpReads(state, tagCount);
    if (!bench)
        return;
    const auto [worker, plain] = InTurns(state, *bench, bench->rig.Items());
    const double cycles = static_cast<double>(state.iterations());
    state.counters["worker_reads_per_s"] = cycles * tagCount / worker.count();
    state.counters["bare_reads_per_s"] = cycles * tagCount / plain.count();
    state.counters["ratio"] = plain.count() / worker.count();
}

void UaGroupCycleVersusSingleRead(benchmark::State& state)
{
    const std::unique_ptr<ReadBench> bench = SetUpReads(state, 15);
    if (!bench)
        return;
    const std::vector<UA_ReadValueId> single(bench->rig.Items().begin(), bench->rig.Items().begin() + 1);
    const auto [cycle, one] = InTurns(state, *bench, single);
    const double cycles = static_cast<double>(state.iterations());
    state.counters["cycle_us"] = 1e6 * cycle.count() / cycles;
    state.counters["single_read_us"] = 1e6 * one.count() / cycles;
    state.counters["ratio"] = cycle.count() / one.count();
}
} // namespace

BENCHMARK(UaReadGroupWorkerVersusBareClient)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(UaGroupCycleVersusSingleRead)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
