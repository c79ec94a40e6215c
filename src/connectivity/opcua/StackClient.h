#pragma once

#include <open62541/client.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// A stack client whose configuration logs into the program's OPC UA log, with
// the stack's defaults applied after the logger was set; null on failure.
UA_Client* NewStackClient();

struct StackClientDeleter
{
    void operator()(UA_Client* client) const { UA_Client_delete(client); }
};
using StackClientPtr = std::unique_ptr<UA_Client, StackClientDeleter>;

// A stack client for the discovery services at `url` (GetEndpoints,
// FindServers, FindServersOnNetwork): they run over an unsecured channel,
// which servers keep for discovery even when they offer no unsecured
// endpoint. No session is opened on it and nothing secret is sent, so no
// certificate needs to be trusted; what it fetches (a server's certificate)
// is shown to the user and trusted only once stored in a server record.
UA_Client* NewDiscoveryClient(const char* url);

// Runs one discovery call with a short-lived discovery client, deleted
// before the caller looks at the answer.
template <typename Call>
UA_StatusCode WithDiscoveryClient(const char* url, Call call)
{
    StackClientPtr client(NewDiscoveryClient(url));
    return client ? call(client.get()) : UA_STATUSCODE_BADOUTOFMEMORY;
}

// Asked between the steps of a connection attempt: true when its owner no
// longer waits for it (a group being stopped).
using ConnectCancel = std::function<bool()>;

// Runs a connection that the stack has begun (UA_Client_connectAsync, or
// UA_Client_connectSecureChannelAsync when `session` is false) until the
// session (or the channel) is open, the attempt fails, the client's timeout
// has passed (BadTimeout), or `cancelled` says so
// (BadRequestCancelledByClient). The stack's own wait would hold the
// calling thread for the whole timeout on a server that never answers, and
// whoever joins that thread with it; this one looks at `cancelled` every
// few tens of milliseconds. A connection that did not open is closed.
UA_StatusCode FinishConnect(UA_Client* client, bool session, const ConnectCancel& cancelled);

// GetEndpoints with a short-lived discovery client of its own; the caller
// frees the array with UA_Array_delete. Its channel opens under `cancelled`
// (see FinishConnect).
UA_StatusCode FetchEndpoints(const char* url, size_t& count, UA_EndpointDescription*& endpoints,
                             const ConnectCancel& cancelled = {});

// Frees an array of security policies and leaves it empty: the stack appends
// to whatever a configuration already holds.
void ClearSecurityPolicies(UA_SecurityPolicy*& policies, size_t& count);

// Borrows the bytes of a vector as a stack byte string (no copy, no ownership).
UA_ByteString AsByteString(std::vector<std::uint8_t>& bytes);
