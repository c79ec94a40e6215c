#include "connectivity/opcua/StackClient.h"

#include "connectivity/opcua/OpcUaLog.h"

#include <open62541/client_config_default.h>
#include <open62541/plugin/securitypolicy.h>

#include <cstring>

UA_Client* NewStackClient()
{
    UA_ClientConfig config;
    std::memset(&config, 0, sizeof config);
    config.logging = OpcUaLog::Instance().Logger();
    if (UA_ClientConfig_setDefault(&config) != UA_STATUSCODE_GOOD) {
        UA_ClientConfig_clear(&config);
        return nullptr;
    }
    return UA_Client_newWithConfig(&config);
}

UA_StatusCode FetchEndpoints(const char* url, size_t& count, UA_EndpointDescription*& endpoints)
{
    count = 0;
    endpoints = nullptr;
    return WithStackClient(
        [&](UA_Client* client) { return UA_Client_getEndpoints(client, url, &count, &endpoints); });
}

void ClearSecurityPolicies(UA_SecurityPolicy*& policies, size_t& count)
{
    for (size_t i = 0; i < count; ++i) {
        if (policies[i].clear)
            policies[i].clear(&policies[i]);
    }
    UA_free(policies);
    policies = nullptr;
    count = 0;
}

UA_ByteString AsByteString(std::vector<std::uint8_t>& bytes)
{
    UA_ByteString borrowed;
    borrowed.length = bytes.size();
    borrowed.data = bytes.empty() ? nullptr : bytes.data();
    return borrowed;
}
