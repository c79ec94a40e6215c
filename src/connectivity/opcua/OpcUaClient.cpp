#include "connectivity/opcua/OpcUaClient.h"

#include "connectivity/opcua/ClientCertificate.h"
#include "connectivity/opcua/EndpointSelection.h"
#include "connectivity/opcua/StackClient.h"
#include "connectivity/opcua/UaText.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"

#include <open62541/client_config_default.h>
#include <open62541/plugin/log.h>
#include <open62541/plugin/securitypolicy.h>
#include <openssl/crypto.h>
#include <wx/filename.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Reads a whole file; an empty file is zero bytes and succeeds.
bool ReadWholeFile(const wxString& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path.utf8_string(), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Secrets leave memory as soon as the stack has taken its copy.
void Wipe(std::vector<std::uint8_t>& bytes)
{
    if (!bytes.empty())
        OPENSSL_cleanse(bytes.data(), bytes.size());
    bytes.clear();
}

// The key is stored without a pass phrase; an encrypted one must fail the
// connection instead of prompting on a terminal nobody watches.
UA_StatusCode RefuseKeyPassword(UA_ClientConfig*, UA_ByteString*)
{
    return UA_STATUSCODE_BADCERTIFICATEINVALID;
}

void ReplaceString(UA_String& target, const wxString& text)
{
    UA_String_clear(&target);
    target = ToUaString(text);
}

bool HasPolicy(const UA_ClientConfig& config, const UA_String& uri)
{
    for (size_t i = 0; i < config.securityPoliciesSize; ++i) {
        if (UA_String_equal(&config.securityPolicies[i].policyUri, &uri))
            return true;
    }
    return false;
}

// Pins the endpoint and token policy under which a password or an issued
// token may be sent, so that the stack's own choice cannot fall on one that
// would expose it.
UA_StatusCode PinEndpointForSecret(UA_ClientConfig& config, const wxString& url, UA_UserTokenType tokenType,
                                   const ConnectCancel& cancelled)
{
    size_t count = 0;
    UA_EndpointDescription* endpoints = nullptr;
    UA_StatusCode status = FetchEndpoints(url.utf8_string().c_str(), count, endpoints, cancelled);
    if (status != UA_STATUSCODE_GOOD)
        return status;

    EndpointRequirements requirements;
    requirements.securityMode = config.securityMode;
    requirements.securityPolicyUri = config.securityPolicyUri;
    requirements.hasPolicy = [&config](const UA_String& uri) { return HasPolicy(config, uri); };
    requirements.trusts = [&config](const UA_ByteString& certificate) {
        const UA_CertificateVerification& verification = config.certificateVerification;
        return certificate.length > 0 && verification.verifyCertificate &&
               verification.verifyCertificate(&verification, &certificate) == UA_STATUSCODE_GOOD;
    };
    EndpointChoice choice;
    status = ChooseEndpointForSecret(endpoints, count, requirements, tokenType, choice);
    if (status == UA_STATUSCODE_GOOD) {
        const UA_EndpointDescription& endpoint = endpoints[choice.endpoint];
        config.securityMode = endpoint.securityMode;
        UA_String_clear(&config.securityPolicyUri);
        status = UA_String_copy(&endpoint.securityPolicyUri, &config.securityPolicyUri);
        UA_UserTokenPolicy_clear(&config.userTokenPolicy);
        status |= UA_UserTokenPolicy_copy(&endpoint.userIdentityTokens[choice.tokenPolicy], &config.userTokenPolicy);
    }
    UA_Array_delete(endpoints, count, &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]);
    return status;
}

// What a connection attempt ends with when the server's certificate is not
// the trusted one: the check itself refuses it, or the stack gives up the
// channel it could not secure.
bool RefusesServerCertificate(UA_StatusCode status)
{
    switch (status) {
    case UA_STATUSCODE_BADCERTIFICATEUNTRUSTED:
    case UA_STATUSCODE_BADSECURITYCHECKSFAILED:
        return true;
    default:
        return false;
    }
}

} // namespace

OpcUaClient::OpcUaClient(const ServerData& server) : server_(server)
{
    CreateStackClient();
}

OpcUaClient::~OpcUaClient()
{
    DeleteStackClient();
}

OpcUaClient& OpcUaClient::operator=(const OpcUaClient& other)
{
    if (this != &other) {
        server_ = other.server_;
        DeleteStackClient();
        CreateStackClient();
    }
    return *this;
}

void OpcUaClient::CreateStackClient()
{
    if (!server_.url.empty())
        client_ = NewStackClient();
}

void OpcUaClient::DeleteStackClient()
{
    if (!client_)
        return;
    UA_Client_disconnect(client_);
    UA_Client_delete(client_);
    client_ = nullptr;
}

bool OpcUaClient::Connect(const std::function<bool()>& cancelled)
{
    if (!client_ || server_.url.empty()) {
        status_ = UA_STATUSCODE_BADINTERNALERROR;
        return false;
    }
    UA_ClientConfig* config = UA_Client_getConfig(client_);
    UA_ClientConfig_setDefault(config);
    UA_LOG_INFO(config->logging, UA_LOGCATEGORY_CLIENT, "********** CONNECTION ATTEMPT **********");
    connected_ = false;
    lost_ = false;
    maxNodesPerRead_.reset();
    // The stack reopens the channel while it sets the connection up (to
    // switch to the chosen endpoint's security); that must stay possible.
    config->noReconnect = false;

    config->clientContext = this;
    config->stateCallback = &OpcUaClient::OnClientState;

    status_ = ConfigureSecurity(*config);
    if (status_ == UA_STATUSCODE_GOOD)
        status_ = ConfigureIdentity(*config, cancelled);
    if (status_ == UA_STATUSCODE_GOOD) {
        connecting_ = true;
        channelRefused_ = false;
        UA_Client_getState(client_, &channelState_, nullptr, nullptr);
        status_ = UA_Client_connectAsync(client_, server_.url.utf8_string().c_str());
        if (status_ == UA_STATUSCODE_GOOD)
            status_ = FinishConnect(client_, true, cancelled);
        status_ = ConnectStatus(status_);
        connecting_ = false;
        if (channelRefused_ && status_ != UA_STATUSCODE_BADCERTIFICATEUNTRUSTED)
            status_ = UA_STATUSCODE_BADSECURITYCHECKSFAILED;
    }
    connected_ = status_ == UA_STATUSCODE_GOOD;
    // From here on a closed channel stays closed (see SessionStatus).
    config->noReconnect = true;
    untrustedCertificate_.clear();
    if (RefusesServerCertificate(status_))
        untrustedCertificate_ = OfferedCertificateOtherThanTrusted(cancelled);
    return connected_;
}

// The certificate check failed: ask the server, over discovery, which one it
// offers, so the user can be told it is a new one and which.
wxString OpcUaClient::OfferedCertificateOtherThanTrusted(const std::function<bool()>& cancelled) const
{
    size_t count = 0;
    UA_EndpointDescription* endpoints = nullptr;
    wxString offered;
    if (FetchEndpoints(server_.url.utf8_string().c_str(), count, endpoints, cancelled) == UA_STATUSCODE_GOOD) {
        for (size_t i = 0; i < count && offered.empty(); ++i) {
            const wxString certificate = EncodeBase64(endpoints[i].serverCertificate);
            if (!certificate.empty() && certificate != server_.servercertificate)
                offered = certificate;
        }
    }
    UA_Array_delete(endpoints, count, &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]);
    return offered;
}

// A server that does not accept what our request to open a channel carries
// (our certificate, above all) closes the channel while it opens. Some say
// why in a status that is not Bad, some say nothing; the stack then opens the
// channel again and again until its timeout, and the user would read
// "BadTimeout" seconds later. The first refusal ends the attempt instead,
// and Connect reports it as the security rejection it is.
void OpcUaClient::OnClientState(UA_Client* client, UA_SecureChannelState channelState, UA_SessionState,
                                UA_StatusCode connectStatus)
{
    auto* self = static_cast<OpcUaClient*>(UA_Client_getContext(client));
    if (!self)
        return;
    const UA_SecureChannelState before = self->channelState_;
    self->channelState_ = channelState;
    const bool closed = channelState == UA_SECURECHANNELSTATE_CLOSING ||
                        channelState == UA_SECURECHANNELSTATE_CLOSED;
    if (!self->connecting_ || self->channelRefused_ || before != UA_SECURECHANNELSTATE_OPN_SENT || !closed)
        return;
    self->channelRefused_ = true;
    // The stack's lock is reentrant for its callbacks; this marks the
    // attempt failed, so that it is not repeated.
    if (connectStatus == UA_STATUSCODE_GOOD)
        UA_Client_disconnectSecureChannelAsync(client);
}

UA_StatusCode OpcUaClient::ConnectStatus(UA_StatusCode fromStack)
{
    if (fromStack == UA_STATUSCODE_GOOD || UA_StatusCode_isBad(fromStack))
        return fromStack;
    return UA_STATUSCODE_BADCONNECTIONREJECTED;
}

UA_StatusCode OpcUaClient::ConfigureSecurity(UA_ClientConfig& config)
{
    const wxString folder = AppContext::Get()->GetFolders()->GetPath("Certificates");
    std::vector<std::uint8_t> certificate;
    std::vector<std::uint8_t> key;
    if (folder.empty() || !ReadWholeFile(wxFileName(folder, ClientCertificateFile).GetFullPath(), certificate) ||
        !ReadWholeFile(wxFileName(folder, ClientKeyFile).GetFullPath(), key)) {
        Wipe(key);
        return UA_STATUSCODE_BADCERTIFICATEINVALID;
    }

    // Trust exactly our own certificate and the server's from the record; a
    // server presenting any other is refused.
    std::vector<UA_ByteString> trustList{AsByteString(certificate)};
    std::vector<std::uint8_t> serverCertificate;
    if (!server_.servercertificate.empty() && DecodeBase64Strict(server_.servercertificate, serverCertificate))
        trustList.push_back(AsByteString(serverCertificate));

    ClearSecurityPolicies(config.securityPolicies, config.securityPoliciesSize);
    if (config.certificateVerification.clear)
        config.certificateVerification.clear(&config.certificateVerification);
    std::memset(&config.certificateVerification, 0, sizeof config.certificateVerification);
    config.privateKeyPasswordCallback = &RefuseKeyPassword;
    const UA_StatusCode status = UA_ClientConfig_setDefaultEncryption(
        &config, AsByteString(certificate), AsByteString(key), trustList.data(), trustList.size(), nullptr, 0);
    Wipe(key);
    if (status != UA_STATUSCODE_GOOD)
        return status;

    ReplaceString(config.clientDescription.applicationUri, ClientApplicationUri);

    // A record that names a mode and policy (the connection dialog's choice)
    // gets exactly those or no connection.
    const bool namedMode = server_.securitymode >= UA_MESSAGESECURITYMODE_NONE &&
                           server_.securitymode <= UA_MESSAGESECURITYMODE_SIGNANDENCRYPT;
    config.securityMode = namedMode ? static_cast<UA_MessageSecurityMode>(server_.securitymode)
                                    : UA_MESSAGESECURITYMODE_INVALID;
    ReplaceString(config.securityPolicyUri, server_.securitypolicy);
    UA_UserTokenPolicy_clear(&config.userTokenPolicy);
    return UA_STATUSCODE_GOOD;
}

UA_StatusCode OpcUaClient::ConfigureIdentity(UA_ClientConfig& config, const std::function<bool()>& cancelled)
{
    UA_ExtensionObject_clear(&config.userIdentityToken);
    switch (server_.authentication) {
    case 1: {
        const UA_StatusCode status = UA_ClientConfig_setAuthenticationUsername(
            &config, server_.user.utf8_string().c_str(), server_.password.utf8_string().c_str());
        return status == UA_STATUSCODE_GOOD ? PinEndpointForSecret(config, server_.url, UA_USERTOKENTYPE_USERNAME, cancelled)
                                            : status;
    }
    case 2: {
        std::vector<std::uint8_t> certificate;
        std::vector<std::uint8_t> key;
        if (!DecodeBase64Strict(server_.authcertificate, certificate) || !DecodeBase64Strict(server_.authkey, key))
            return UA_STATUSCODE_BADCERTIFICATEINVALID;
        ClearSecurityPolicies(config.authSecurityPolicies, config.authSecurityPoliciesSize);
        const UA_StatusCode status =
            UA_ClientConfig_setAuthenticationCert(&config, AsByteString(certificate), AsByteString(key));
        Wipe(key);
        return status;
    }
    case 3: {
        std::vector<std::uint8_t> token;
        if (!DecodeBase64Strict(server_.authtoken, token))
            return UA_STATUSCODE_BADIDENTITYTOKENINVALID;
        UA_IssuedIdentityToken* identity = UA_IssuedIdentityToken_new();
        if (!identity)
            return UA_STATUSCODE_BADOUTOFMEMORY;
        UA_ByteString borrowed = AsByteString(token);
        const UA_StatusCode copied = UA_ByteString_copy(&borrowed, &identity->tokenData);
        Wipe(token);
        UA_ExtensionObject_setValue(&config.userIdentityToken, identity, &UA_TYPES[UA_TYPES_ISSUEDIDENTITYTOKEN]);
        return copied == UA_STATUSCODE_GOOD ? PinEndpointForSecret(config, server_.url, UA_USERTOKENTYPE_ISSUEDTOKEN, cancelled)
                                            : copied;
    }
    default:
        return UA_STATUSCODE_GOOD; // anonymous
    }
}

bool OpcUaClient::Disconnect()
{
    if (!client_) {
        status_ = UA_STATUSCODE_BAD;
        return false;
    }
    status_ = UA_Client_disconnect(client_);
    connected_ = false;
    lost_ = false;
    return status_ == UA_STATUSCODE_GOOD;
}

UA_StatusCode OpcUaClient::SessionStatus()
{
    if (!client_)
        return UA_STATUSCODE_BAD;
    if (!connected_)
        return UA_STATUSCODE_BADSERVERNOTCONNECTED;
    if (lost_)
        return UA_STATUSCODE_BADCONNECTIONCLOSED;
    // Without a session the stack would open one on the spot, with whatever
    // its configuration holds, and make the caller wait for it. A session
    // can end with the very answer that made a call good.
    UA_SessionState session = UA_SESSIONSTATE_CLOSED;
    UA_Client_getState(client_, nullptr, &session, nullptr);
    if (session != UA_SESSIONSTATE_ACTIVATED) {
        NoteLost();
        return UA_STATUSCODE_BADCONNECTIONCLOSED;
    }
    return UA_STATUSCODE_GOOD;
}

namespace {

// Service results that say the connection, not the request, failed.
bool ConnectionFailed(UA_StatusCode serviceResult)
{
    switch (serviceResult) {
    case UA_STATUSCODE_BADTIMEOUT: // no answer: a server that hangs is as good as gone
    case UA_STATUSCODE_BADCONNECTIONCLOSED:
    case UA_STATUSCODE_BADSECURECHANNELCLOSED:
    case UA_STATUSCODE_BADSECURECHANNELIDINVALID:
    case UA_STATUSCODE_BADSESSIONCLOSED:
    case UA_STATUSCODE_BADSESSIONIDINVALID:
    case UA_STATUSCODE_BADNOTCONNECTED:
    case UA_STATUSCODE_BADSERVERNOTCONNECTED:
    case UA_STATUSCODE_BADDISCONNECT:
        return true;
    default:
        return false;
    }
}

} // namespace

void OpcUaClient::NoteServiceResult(UA_StatusCode serviceResult)
{
    // A good answer came over a working session; should the session have
    // ended right after it, the next call sees that before it sends.
    if (serviceResult == UA_STATUSCODE_GOOD || !connected_ || lost_)
        return;
    UA_SessionState session = UA_SESSIONSTATE_CLOSED;
    UA_Client_getState(client_, nullptr, &session, nullptr);
    if (session != UA_SESSIONSTATE_ACTIVATED || ConnectionFailed(serviceResult))
        NoteLost();
}

void OpcUaClient::NoteLost()
{
    lost_ = true;
    // The channel goes without closing the session first: a server that
    // stopped answering would make the disconnect wait a whole timeout.
    UA_Client_disconnectSecureChannel(client_);
}
