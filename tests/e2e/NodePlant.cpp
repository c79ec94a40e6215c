/*
 * Runs a simulated plant loop against a node-opcua peer through its own client session. The
 * constructor gives the peer the loop's variable list, connects to the peer's URL and has the
 * plant write its starting values. After that, Step() lends the session to the plant, which reads
 * requests and publishes results through it. The session turns roles into node names and finds the
 * namespace through its owning NodePlant.
 */
#include "NodePlant.h"

#include <open62541/client_config_default.h>
#include <open62541/client_highlevel.h>
#include <open62541/plugin/log_stdout.h>

#include <cstring>
#include <stdexcept>

namespace
{
// Builds one "name:type" string per variable for the peer, such as "LP1.PV_In:Double" for loop 1.
std::vector<std::string> VariablesOfLoop(int loop)
{
    std::vector<std::string> variables;
    for (const PlantVariable& variable : plantVariables)
    {
        const char* type = variable.kind == PlantVariableKind::Bool    ? "Boolean"
                           : variable.kind == PlantVariableKind::Int32 ? "Int32"
                                                                       : "Double";
        variables.push_back(PlantNodeName(loop, variable.role) + ":" + type);
    }
    return variables;
}
} // namespace

// The plant's variables through one client session, each scan's reads in one
// request and its writes in another.
class NodePlant::ClientVariables final : public PlantVariables
{
public:
    ClientVariables(const NodePlant& plant, const std::string& url) : plant_(plant)
    {
        // The struct must be all zero before the defaults are filled in. The logger is set first,
        // because setDefault keeps one that is already there; only warnings and worse are then
        // logged.
        UA_ClientConfig config;
        std::memset(&config, 0, sizeof config);
        config.logging = UA_Log_Stdout_new(UA_LOGLEVEL_WARNING);
        UA_ClientConfig_setDefault(&config);
        // The client takes over the contents of config, so deleting the client releases them too.
        client_ = UA_Client_newWithConfig(&config);
        const UA_StatusCode status = UA_Client_connect(client_, url.c_str());
        if (status != UA_STATUSCODE_GOOD)
        {
            // A constructor that throws never reaches its destructor, so the client has to be
            // deleted here.
            UA_Client_delete(client_);
            throw std::runtime_error(std::string("the plant cannot reach its server: ") + UA_StatusCode_name(status));
        }
    }

    ~ClientVariables() override
    {
        UA_Client_disconnect(client_);
        UA_Client_delete(client_);
    }

    Values Read(const std::vector<std::string>& roles) override
    {
        std::vector<std::string> names;
        for (const std::string& role : roles)
            names.push_back(plant_.NodeName(role));
        // All names are collected before the first node id is made: the ids point into these
        // strings, and a later push_back could move them.
        std::vector<UA_ReadValueId> items(names.size());
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            UA_ReadValueId_init(&items[i]);
            items[i].nodeId = Node(names[i]);
            items[i].attributeId = UA_ATTRIBUTEID_VALUE;
        }
        UA_ReadRequest request;
        UA_ReadRequest_init(&request);
        request.nodesToRead = items.data();
        request.nodesToReadSize = items.size();
        UA_ReadResponse response = UA_Client_Service_read(client_, request);

        Values values;
        // Results come in request order, so result i belongs to roles[i]. A failed service call or
        // a different count gives an empty map, while a single bad result only drops its own role.
        if (response.responseHeader.serviceResult == UA_STATUSCODE_GOOD && response.resultsSize == roles.size())
            for (std::size_t i = 0; i < roles.size(); ++i)
            {
                const UA_DataValue& result = response.results[i];
                if (result.hasValue && (!result.hasStatus || result.status == UA_STATUSCODE_GOOD))
                    if (const std::optional<Value> value = ValueOf(result.value))
                        values.emplace(roles[i], *value);
            }
        // The values were copied out above, so the response can go. The request is not cleared,
        // since its array and strings belong to the local vectors.
        UA_ReadResponse_clear(&response);
        return values;
    }

    void Write(const std::vector<std::pair<std::string, Value>>& values) override
    {
        std::vector<std::string> names;
        for (const auto& [role, value] : values)
            names.push_back(plant_.NodeName(role));
        std::vector<UA_WriteValue> items(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
        {
            UA_WriteValue_init(&items[i]);
            items[i].nodeId = Node(names[i]);
            items[i].attributeId = UA_ATTRIBUTEID_VALUE;
            // The variant points into values, which stays alive until the synchronous write below
            // returns.
            items[i].value.value = BorrowedVariant(values[i].second);
            items[i].value.hasValue = true;
        }
        UA_WriteRequest request;
        UA_WriteRequest_init(&request);
        request.nodesToWrite = items.data();
        request.nodesToWriteSize = items.size();
        UA_WriteResponse response = UA_Client_Service_write(client_, request);
        // Errors are gathered first and thrown last, so that the response is freed on each path
        // and one exception names all rejected nodes.
        std::string failed;
        if (response.responseHeader.serviceResult != UA_STATUSCODE_GOOD)
            failed = UA_StatusCode_name(response.responseHeader.serviceResult);
        else
            for (std::size_t i = 0; i < response.resultsSize && i < names.size(); ++i)
                if (response.results[i] != UA_STATUSCODE_GOOD)
                    failed += names[i] + ": " + UA_StatusCode_name(response.results[i]) + " ";
        UA_WriteResponse_clear(&response);
        if (!failed.empty())
            throw std::runtime_error("the plant cannot write " + failed);
    }

private:
    UA_NodeId Node(const std::string& name) const
    {
        return UA_NODEID_STRING(plant_.Namespace(), const_cast<char*>(name.c_str()));
    }

    const NodePlant& plant_;
    UA_Client* client_ = nullptr;
};

NodePlant::NodePlant(const FopdtSettings& settings, int loop, double cv, double ext1)
    : loop_(loop), peer_(VariablesOfLoop(loop)), plant_(settings, cv, ext1)
{
    // The session needs the peer's URL, so it can only be made once peer_ exists. A failed
    // connection or first write makes the construction throw.
    variables_ = std::make_unique<ClientVariables>(*this, std::string(peer_.Url().utf8_str()));
    plant_.Initialise(*variables_);
}

// Defined here, where ClientVariables is a complete type. Members are destroyed in reverse order,
// so the session disconnects before the peer goes.
NodePlant::~NodePlant() = default;

void NodePlant::Step()
{
    plant_.Step(variables_.get());
}

ServerData NodePlant::Record() const
{
    ServerData record(SERVER_UA, "Plant", peer_.Url());
    record.servercertificate = ToBase64(peer_.Certificate().der);
    return record;
}

std::string NodePlant::NodeName(const std::string& role) const
{
    return PlantNodeName(loop_, role);
}
