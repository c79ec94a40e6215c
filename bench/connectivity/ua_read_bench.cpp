// OPC UA reads of one loop's input group against an open62541 server in this
// process on loopback: the group worker's read cycle (GroupIo::Read, which
// stores each reading in its tag) against a bare open62541 client loop that
// reads the same nodes the same way, one read request per node. The two
// alternate inside each iteration, so that whatever else the machine does
// slows both alike; the counter "ratio" is the worker's rate over the bare
// client's.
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

void UaReadGroupWorkerVersusBareClient(benchmark::State& state)
{
    IsolateUserFolders();
    static wxInitializer wx;
    wxLog::SetLogLevel(wxLOG_Warning);
    ClientFolders folders;
    BenchServer server;

    GroupData group("LP1_In", "", true, 100);
    std::vector<std::unique_ptr<TagData>> owned;
    std::vector<TagData*> tags;
    for (int i = 0; i < tagCount; ++i)
    {
        const wxString address =
            wxString::Format("ns=%u;s=%s", unsigned(server.Namespace()), BenchServer::NodeName(i));
        owned.push_back(std::make_unique<TagData>(wxString::Format("Tag%d", i), address, "", UA_TYPES_DOUBLE,
                                                  TagData::AccessReadable));
        tags.push_back(owned.back().get());
    }
    CountingSink sink;
    ServerConnection connection(ServerData(SERVER_UA, "Bench", wxString::FromUTF8(server.Url())));
    if (!connection.IsConnected())
    {
        state.SkipWithError(("no connection: " + connection.GetError()).utf8_string().c_str());
        return;
    }
    GroupIo io(connection, group, tags, sink);

    UA_ClientConfig clientConfig;
    std::memset(&clientConfig, 0, sizeof clientConfig);
    clientConfig.logging = UA_Log_Stdout_new(UA_LOGLEVEL_ERROR);
    UA_ClientConfig_setDefault(&clientConfig);
    UA_Client* bare = UA_Client_newWithConfig(&clientConfig);
    if (UA_Client_connect(bare, server.Url().c_str()) != UA_STATUSCODE_GOOD)
    {
        UA_Client_delete(bare);
        state.SkipWithError("the bare client did not connect");
        return;
    }
    std::vector<std::string> names;
    for (int i = 0; i < tagCount; ++i)
        names.push_back(BenchServer::NodeName(i));

    using Seconds = std::chrono::duration<double>;
    Seconds worker{0};
    Seconds plain{0};
    int failures = 0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        io.Read();
        worker += std::chrono::steady_clock::now() - start;

        start = std::chrono::steady_clock::now();
        for (const std::string& name : names)
        {
            UA_Variant value;
            UA_Variant_init(&value);
            const UA_NodeId id = UA_NODEID_STRING(server.Namespace(), const_cast<char*>(name.c_str()));
            if (UA_Client_readValueAttribute(bare, id, &value) != UA_STATUSCODE_GOOD)
                ++failures;
            UA_Variant_clear(&value);
        }
        plain += std::chrono::steady_clock::now() - start;
    }
    UA_Client_disconnect(bare);
    UA_Client_delete(bare);

    {
        std::lock_guard lock(tags.front()->mutex);
        if (failures > 0 || sink.messages > 0 || tags.front()->quality != 100)
            state.SkipWithError("a read failed");
    }
    const double cycles = static_cast<double>(state.iterations());
    state.counters["worker_reads_per_s"] = cycles * tagCount / worker.count();
    state.counters["bare_reads_per_s"] = cycles * tagCount / plain.count();
    state.counters["ratio"] = plain.count() / worker.count();
}
} // namespace

BENCHMARK(UaReadGroupWorkerVersusBareClient)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
