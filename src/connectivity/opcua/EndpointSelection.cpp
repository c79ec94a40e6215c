#include "connectivity/opcua/EndpointSelection.h"

namespace {

const UA_String PolicyNone = UA_STRING_STATIC("http://opcfoundation.org/UA/SecurityPolicy#None");
const UA_String BinaryTransport = UA_STRING_STATIC("http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary");

bool MeetsRequirements(const UA_EndpointDescription& endpoint, const EndpointRequirements& requirements)
{
    // An empty transport profile is taken as binary, as the stack does.
    if (endpoint.transportProfileUri.length != 0 && !UA_String_equal(&endpoint.transportProfileUri, &BinaryTransport))
        return false;
    if (endpoint.securityMode < UA_MESSAGESECURITYMODE_NONE ||
        endpoint.securityMode > UA_MESSAGESECURITYMODE_SIGNANDENCRYPT)
        return false;
    if (requirements.securityMode != UA_MESSAGESECURITYMODE_INVALID && endpoint.securityMode != requirements.securityMode)
        return false;
    if (requirements.securityPolicyUri.length != 0 &&
        !UA_String_equal(&endpoint.securityPolicyUri, &requirements.securityPolicyUri))
        return false;
    return requirements.hasPolicy(endpoint.securityPolicyUri);
}

enum class Protection
{
    Protected,
    Untrusted, // would be encrypted, but for a certificate we do not trust
    Exposed,
};

// A token under a policy other than None (its own, else the channel's) is
// encrypted for the endpoint's certificate, which must then be one we trust:
// over an unsecured channel the certificate itself could have been swapped.
// A token under None is safe only inside an encrypted channel.
Protection SecretProtection(const UA_EndpointDescription& endpoint, const UA_UserTokenPolicy& token,
                            const EndpointRequirements& requirements)
{
    const UA_String& policy = token.securityPolicyUri.length > 0 ? token.securityPolicyUri : endpoint.securityPolicyUri;
    if (UA_String_equal(&policy, &PolicyNone))
        return endpoint.securityMode == UA_MESSAGESECURITYMODE_SIGNANDENCRYPT ? Protection::Protected
                                                                               : Protection::Exposed;
    if (!requirements.hasPolicy(policy))
        return Protection::Exposed;
    return requirements.trusts(endpoint.serverCertificate) ? Protection::Protected : Protection::Untrusted;
}

} // namespace

UA_StatusCode ChooseEndpointForSecret(const UA_EndpointDescription* endpoints, size_t count,
                                      const EndpointRequirements& requirements, UA_UserTokenType tokenType,
                                      EndpointChoice& choice)
{
    bool offered = false;
    bool untrusted = false;
    bool found = false;
    for (size_t e = 0; e < count; ++e) {
        const UA_EndpointDescription& endpoint = endpoints[e];
        if (!MeetsRequirements(endpoint, requirements))
            continue;
        if (found && endpoint.securityLevel <= endpoints[choice.endpoint].securityLevel)
            continue;
        for (size_t t = 0; t < endpoint.userIdentityTokensSize; ++t) {
            const UA_UserTokenPolicy& token = endpoint.userIdentityTokens[t];
            if (token.tokenType != tokenType)
                continue;
            offered = true;
            const Protection protection = SecretProtection(endpoint, token, requirements);
            untrusted = untrusted || protection == Protection::Untrusted;
            if (protection == Protection::Protected) {
                choice = {e, t};
                found = true;
                break;
            }
        }
    }
    if (found)
        return UA_STATUSCODE_GOOD;
    if (untrusted)
        return UA_STATUSCODE_BADCERTIFICATEUNTRUSTED;
    return offered ? UA_STATUSCODE_BADSECURITYMODEINSUFFICIENT : UA_STATUSCODE_BADIDENTITYTOKENREJECTED;
}
