#include "connectivity/opcua/StackClient.h"

#include "connectivity/opcua/OpcUaLog.h"

#include <open62541/client_config_default.h>
#include <open62541/plugin/securitypolicy.h>

#include <algorithm>
#include <chrono>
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

UA_StatusCode FinishConnect(UA_Client* client, bool session, const ConnectCancel& cancelled)
{
    using namespace std::chrono;
    // How long one turn of the stack's event loop may wait for the network
    // before the cancellation is looked at again.
    constexpr milliseconds turn(20);
    const steady_clock::time_point deadline = steady_clock::now() + milliseconds(UA_Client_getConfig(client)->timeout);
    for (;;) {
        UA_SecureChannelState channelState = UA_SECURECHANNELSTATE_CLOSED;
        UA_SessionState sessionState = UA_SESSIONSTATE_CLOSED;
        UA_StatusCode status = UA_STATUSCODE_GOOD;
        UA_Client_getState(client, &channelState, &sessionState, &status);
        if (status != UA_STATUSCODE_GOOD)
            return status;
        if (session ? sessionState == UA_SESSIONSTATE_ACTIVATED : channelState == UA_SECURECHANNELSTATE_OPEN)
            return UA_STATUSCODE_GOOD;
        const milliseconds left = duration_cast<milliseconds>(deadline - steady_clock::now());
        if (cancelled && cancelled())
            status = UA_STATUSCODE_BADREQUESTCANCELLEDBYCLIENT;
        else if (left.count() <= 0)
            status = UA_STATUSCODE_BADTIMEOUT;
        else
            status = UA_Client_run_iterate(client, static_cast<UA_UInt32>(std::min(left, turn).count()));
        if (status != UA_STATUSCODE_GOOD) {
            UA_Client_disconnectSecureChannel(client);
            return status;
        }
    }
}

UA_StatusCode FetchEndpoints(const char* url, size_t& count, UA_EndpointDescription*& endpoints,
                             const ConnectCancel& cancelled)
{
    count = 0;
    endpoints = nullptr;
    return WithDiscoveryClient(url, [&](UA_Client* client) {
        if (!cancelled)
            return UA_Client_getEndpoints(client, url, &count, &endpoints);
        // With its channel open, GetEndpoints uses it instead of opening one
        // of its own under the stack's wait.
        UA_StatusCode status = UA_Client_connectSecureChannelAsync(client, url);
        if (status == UA_STATUSCODE_GOOD)
            status = FinishConnect(client, false, cancelled);
        return status == UA_STATUSCODE_GOOD ? UA_Client_getEndpoints(client, url, &count, &endpoints) : status;
    });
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
