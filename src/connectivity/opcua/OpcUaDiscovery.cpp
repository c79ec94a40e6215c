// Discovery: servers and endpoints, each with a short-lived stack client.
#include "connectivity/opcua/OpcUaClient.h"

#include "connectivity/opcua/StackClient.h"
#include "connectivity/opcua/UaText.h"

#include <algorithm>

namespace {

// Every text is copied and the certificate is turned into Base64, so the result keeps no pointer
// into the stack's description and stays valid after GetEndpoints deletes the array.
EndpointInfo ToEndpointInfo(const UA_EndpointDescription& endpoint)
{
    EndpointInfo info;
    info.endpointUrl = FromUaString(endpoint.endpointUrl);
    info.serverName = FromUaString(endpoint.server.applicationName.text);
    info.transportProfileUri = FromUaString(endpoint.transportProfileUri);
    info.securityPolicyUri = FromUaString(endpoint.securityPolicyUri);
    info.serverCertificate = EncodeBase64(endpoint.serverCertificate);
    info.securityMode = static_cast<std::int32_t>(endpoint.securityMode);
    info.securityLevel = endpoint.securityLevel;
    // Token types are gathered as a bit set, bit n standing for type number n: types 0 and 2 give
    // 1 | 4 = 5, and a repeated type changes nothing. The remainder keeps the shift below 32,
    // since shifting a 32-bit value further is undefined.
    for (size_t i = 0; i < endpoint.userIdentityTokensSize; ++i)
        info.userTokenTypes |= 1u << (static_cast<std::uint32_t>(endpoint.userIdentityTokens[i].tokenType) % 32);
    return info;
}

} // namespace

// Endpoints with equal security levels may come out in any order, because std::sort is not stable.
UA_StatusCode OpcUaClient::GetEndpoints(const wxString& url, std::vector<EndpointInfo>& endpoints)
{
    // Emptied before the request, so a failed call leaves no endpoints of an earlier server
    // behind. The two Find methods below append instead.
    endpoints.clear();
    size_t count = 0;
    UA_EndpointDescription* found = nullptr;
    const UA_StatusCode status = FetchEndpoints(url.utf8_string().c_str(), count, found);
    if (status != UA_STATUSCODE_GOOD)
        return status;
    for (size_t i = 0; i < count; ++i)
        endpoints.push_back(ToEndpointInfo(found[i]));
    // The stack allocated the array, so it is freed with the stack's function; the type entry lets
    // that also free the strings nested in each element.
    UA_Array_delete(found, count, &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]);
    // Callers take the server's name from the first endpoint and the most secure one from the last.
    std::sort(endpoints.begin(), endpoints.end(),
              [](const EndpointInfo& a, const EndpointInfo& b) { return a.securityLevel < b.securityLevel; });
    return UA_STATUSCODE_GOOD;
}

UA_StatusCode OpcUaClient::FindServersOnNetwork(const wxString& discoveryUrl, std::vector<ServerData>& servers)
{
    size_t count = 0;
    UA_ServerOnNetwork* found = nullptr;
    // The UTF-8 text is held in a named string because the lambda passes its pointer on while the
    // client runs.
    const std::string url = discoveryUrl.utf8_string();
    // The search starts at record 0, with no limit on the number of records (0) and no capability
    // filter.
    const UA_StatusCode status = WithDiscoveryClient(url.c_str(), [&](UA_Client* client) {
        return UA_Client_findServersOnNetwork(client, url.c_str(), 0, 0, 0, nullptr, &count, &found);
    });
    if (status != UA_STATUSCODE_GOOD)
        return status;
    for (size_t i = 0; i < count; ++i) {
        ServerData server(SERVER_UA, FromUaString(found[i].serverName), FromUaString(found[i].discoveryUrl));
        server.recordid = found[i].recordId;
        for (size_t c = 0; c < found[i].serverCapabilitiesSize; ++c)
            server.capabilities.push_back(FromUaString(found[i].serverCapabilities[c]));
        // Appended to what the caller already holds, so results of several discovery servers can
        // be collected in one vector; duplicates are not removed.
        servers.push_back(std::move(server));
    }
    UA_Array_delete(found, count, &UA_TYPES[UA_TYPES_SERVERONNETWORK]);
    return UA_STATUSCODE_GOOD;
}

UA_StatusCode OpcUaClient::FindServers(const wxString& discoveryUrl, std::vector<ApplicationInfo>& servers)
{
    size_t count = 0;
    UA_ApplicationDescription* found = nullptr;
    const std::string url = discoveryUrl.utf8_string();
    const UA_StatusCode status = WithDiscoveryClient(url.c_str(), [&](UA_Client* client) {
        // No locale and no server URI filters are passed, so the server answers with all the
        // applications it knows.
        return UA_Client_findServers(client, url.c_str(), 0, nullptr, 0, nullptr, &count, &found);
    });
    if (status != UA_STATUSCODE_GOOD)
        return status;
    for (size_t i = 0; i < count; ++i) {
        ApplicationInfo info;
        info.name = FromUaString(found[i].applicationName.text);
        info.applicationUri = FromUaString(found[i].applicationUri);
        info.productUri = FromUaString(found[i].productUri);
        info.applicationType = static_cast<std::int32_t>(found[i].applicationType);
        for (size_t u = 0; u < found[i].discoveryUrlsSize; ++u)
            info.discoveryUrls.push_back(FromUaString(found[i].discoveryUrls[u]));
        servers.push_back(std::move(info));
    }
    UA_Array_delete(found, count, &UA_TYPES[UA_TYPES_APPLICATIONDESCRIPTION]);
    return UA_STATUSCODE_GOOD;
}

// Gives the certificate as raw bytes, not as the Base64 text that ToEndpointInfo makes. The vector
// is left unchanged when false is returned.
bool OpcUaClient::GetServerCertificate(const wxString& url, std::vector<std::uint8_t>& certificate)
{
    size_t count = 0;
    UA_EndpointDescription* found = nullptr;
    if (FetchEndpoints(url.utf8_string().c_str(), count, found) != UA_STATUSCODE_GOOD)
        return false;
    // Remembered before the array is deleted. True means that an endpoint was found; if that
    // endpoint carries no certificate, the vector becomes empty and the result is still true.
    const bool any = count > 0;
    if (any)
        certificate.assign(found[0].serverCertificate.data, found[0].serverCertificate.data + found[0].serverCertificate.length);
    UA_Array_delete(found, count, &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]);
    return any;
}
