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

UA_Client* NewDiscoveryClient(const char* url)
{
    UA_Client* client = NewStackClient();
    if (!client)
        return nullptr;
    // The discovery channel is fixed beforehand. Left to choose, the stack
    // would ask for the endpoints, pick the most secure one it can use and
    // reopen the channel there, which needs the client's certificate and
    // trust in the server's (which discovery is there to fetch); with only
    // the None policy it finds no endpoint of a secure-only server at all.
    UA_EndpointDescription& endpoint = UA_Client_getConfig(client)->endpoint;
    UA_EndpointDescription_clear(&endpoint);
    endpoint.endpointUrl = UA_STRING_ALLOC(url);
    endpoint.securityMode = UA_MESSAGESECURITYMODE_NONE;
    endpoint.securityPolicyUri = UA_STRING_ALLOC("http://opcfoundation.org/UA/SecurityPolicy#None");
    endpoint.transportProfileUri =
        UA_STRING_ALLOC("http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary");
    return client;
}

UA_StatusCode FetchEndpoints(const char* url, size_t& count, UA_EndpointDescription*& endpoints)
{
    count = 0;
    endpoints = nullptr;
    return WithDiscoveryClient(
        url, [&](UA_Client* client) { return UA_Client_getEndpoints(client, url, &count, &endpoints); });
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
