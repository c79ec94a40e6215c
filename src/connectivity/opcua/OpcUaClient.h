#pragma once

#include "connectivity/ServerData.h"

#include <open62541/client.h>
#include <wx/any.h>
#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// One endpoint that a server offers.
struct EndpointInfo
{
    wxString endpointUrl;
    wxString serverName; // the text of the server's application name
    wxString transportProfileUri;
    wxString securityPolicyUri;
    wxString serverCertificate; // Base64 of the DER bytes
    std::int32_t securityMode = 0; // 0 invalid, 1 None, 2 Sign, 3 SignAndEncrypt
    std::uint8_t securityLevel = 0; // the server's ranking, higher is more secure
    std::uint32_t userTokenTypes = 0; // bit n: a user token policy of type n is offered
};

// One reference found by browsing.
struct BrowseItem
{
    wxString browseName; // name part only
    wxString displayName;
    wxString nodeId; // text form, see NodeIdToString
};

// One server found by FindServers.
struct ApplicationInfo
{
    wxString name;
    wxString applicationUri;
    wxString productUri;
    std::int32_t applicationType = 0;
    std::vector<wxString> discoveryUrls;
};

// Highest built-in type index a value can be read or written as (12, DateTime).
constexpr int UaLastValueTypeIndex = 12;

// One node's answer to a read of several values.
struct UaReading
{
    UA_StatusCode status = UA_STATUSCODE_GOOD;
    wxAny value; // set only when a value of the node's type was taken
};

// The program's OPC UA client for one server: a secured session with the
// program's own certificate, the record's logon, value reads and writes by
// built-in type index, attribute reads and browsing. Used only by the thread
// that made it; every operation returns the OPC UA status code.
//
// A session is opened by Connect and nowhere else. Once it is lost (the
// channel closed, the session gone, or the server no longer answering within
// the request timeout) the client says so and every later call fails at once
// with BadConnectionClosed, sending nothing: the stack must not rebuild the
// connection behind the caller's back, and a caller must not wait a timeout
// per call on a server that is gone. Only a new Connect starts over.
class OpcUaClient
{
public:
    // The stack client exists only when the record has a URL.
    explicit OpcUaClient(const ServerData& server);
    ~OpcUaClient();
    OpcUaClient(const OpcUaClient&) = delete;
    // Takes the other's record and starts over with a fresh stack client.
    OpcUaClient& operator=(const OpcUaClient& other);

    // Opens the session; true when the status is Good afterwards. While it
    // waits for the server it asks `cancelled` every few tens of milliseconds
    // and gives up (BadRequestCancelledByClient) once that says so.
    bool Connect(const std::function<bool()>& cancelled = {});
    // What a connection attempt reports. A server that refuses a secure
    // channel may answer with an error message whose code is not Bad (some
    // servers do while another client's handshake is in progress); the user
    // would read "Good" for a failed connection, so such a code becomes
    // BadConnectionRejected. Good and every Bad code pass unchanged.
    static UA_StatusCode ConnectStatus(UA_StatusCode fromStack);
    bool Disconnect();
    UA_StatusCode GetStatus() const { return status_; }
    // After a Connect that failed on the server's certificate: the one the
    // server offers now (Base64 of the DER bytes) when it is not the one the
    // record trusts (a server that got a new certificate); empty otherwise.
    const wxString& GetUntrustedCertificate() const { return untrustedCertificate_; }
    // Whether a session opened by Connect has been lost since.
    bool IsConnectionLost() const { return lost_; }
    bool IsCreated() const { return client_ != nullptr; }
    UA_Client* GetClient() const { return client_; }
    const ServerData& GetServer() const { return server_; }

    // Reads the Value attribute into `value` as the built-in type of
    // `typeIndex` (0..12). A value of another type, an array or no value gives
    // BadTypeMismatch; an index outside 0..12 gives BadDataTypeIdUnknown and
    // sends nothing. `value` changes only when a value was taken.
    UA_StatusCode ReadValue(const UA_NodeId& node, wxAny& value, int typeIndex);
    // Writes `value` converted to the built-in type of `typeIndex`; a value
    // that does not convert gives BadTypeMismatch and sends nothing.
    UA_StatusCode WriteValue(const UA_NodeId& node, const wxAny& value, int typeIndex);
    // Reads the Value attributes of several nodes in one request, node i as
    // the type of `typeIndexes[i]`, each by the rules of ReadValue. The result
    // is the service's: when it is not Good no reading is valid. `status`
    // becomes the service result.
    UA_StatusCode ReadValues(std::span<const UA_NodeId> nodes, std::span<const int> typeIndexes,
                             std::vector<UaReading>& readings);
    // The most nodes the server takes in one read request, as it advertises
    // them (asked once per session); 0 when it sets no limit.
    std::size_t MaxNodesPerRead();
    // The same for a string node id.
    UA_StatusCode ReadValue(UA_UInt16 namespaceIndex, const wxString& identifier, wxAny& value, int typeIndex);
    UA_StatusCode WriteValue(UA_UInt16 namespaceIndex, const wxString& identifier, const wxAny& value, int typeIndex);

    // Appends the forward references of a node; a node class filter other than
    // 0 keeps only that class, a name filter ("*" and "?" wildcards,
    // case-sensitive) only matching display names.
    UA_StatusCode Browse(const UA_NodeId& node, std::vector<BrowseItem>& items, int nodeClassFilter,
                         const wxString& nameFilter);

    // Single attribute reads; the out value is set only on Good.
    UA_StatusCode ReadAccessLevel(const UA_NodeId& node, UA_Byte& accessLevel);
    UA_StatusCode ReadDataType(const UA_NodeId& node, UA_NodeId& dataType); // the caller clears it
    UA_StatusCode ReadBrowseName(const UA_NodeId& node, wxString& name, UA_UInt16& namespaceIndex);
    UA_StatusCode ReadDescription(const UA_NodeId& node, wxString& description);
    UA_StatusCode ReadDisplayName(const UA_NodeId& node, wxString& displayName);
    UA_StatusCode ReadMinimumSamplingInterval(const UA_NodeId& node, double& interval);
    UA_StatusCode ReadNodeClass(const UA_NodeId& node, UA_NodeClass& nodeClass);
    UA_StatusCode ReadNodeId(const UA_NodeId& node, UA_NodeId& nodeId); // the caller clears it
    UA_StatusCode ReadValueRank(const UA_NodeId& node, UA_Int32& valueRank);
    UA_StatusCode ReadUserWriteMask(const UA_NodeId& node, UA_UInt32& mask);

    // Discovery, each with a short-lived stack client of its own (any thread).
    // The endpoints come sorted by ascending security level.
    static UA_StatusCode GetEndpoints(const wxString& url, std::vector<EndpointInfo>& endpoints);
    // Appends one UA record per server a discovery server announces.
    static UA_StatusCode FindServersOnNetwork(const wxString& discoveryUrl, std::vector<ServerData>& servers);
    static UA_StatusCode FindServers(const wxString& discoveryUrl, std::vector<ApplicationInfo>& servers);
    // The first endpoint's server certificate.
    static bool GetServerCertificate(const wxString& url, std::vector<std::uint8_t>& certificate);

private:
    void CreateStackClient();
    void DeleteStackClient();
    // Before a service call: Good when the session is there to use, else the
    // status the call fails with (nothing is sent); notes a session found lost.
    UA_StatusCode SessionStatus();
    // After a service call: notes a lost session.
    void NoteServiceResult(UA_StatusCode serviceResult);
    // Marks the session lost and closes what is left of the channel, without
    // the farewell a gone server cannot answer.
    void NoteLost();
    template <typename Call>
    UA_StatusCode Guarded(Call call);
    static void OnClientState(UA_Client* client, UA_SecureChannelState channelState, UA_SessionState sessionState,
                              UA_StatusCode connectStatus);
    UA_StatusCode ReadRequest(const UA_ReadValueId* items, size_t count, UA_ReadResponse& response);
    UA_StatusCode ConfigureSecurity(UA_ClientConfig& config);
    UA_StatusCode ConfigureIdentity(UA_ClientConfig& config, const std::function<bool()>& cancelled);
    wxString OfferedCertificateOtherThanTrusted(const std::function<bool()>& cancelled) const;

    ServerData server_;
    UA_Client* client_ = nullptr;
    UA_StatusCode status_ = UA_STATUSCODE_GOOD;
    bool connected_ = false; // a session was opened by Connect and not closed by Disconnect
    bool lost_ = false;      // ... and has been lost since
    std::optional<std::size_t> maxNodesPerRead_;
    wxString untrustedCertificate_;
    // What the stack's state callback keeps during Connect.
    bool connecting_ = false;
    bool channelRefused_ = false; // the server closed a channel we were opening
    UA_SecureChannelState channelState_ = UA_SECURECHANNELSTATE_CLOSED;
};
