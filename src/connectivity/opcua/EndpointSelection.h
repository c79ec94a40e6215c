#pragma once

#include <open62541/types.h>

#include <functional>

// What a connection must have, and what the client can do.
struct EndpointRequirements
{
    UA_MessageSecurityMode securityMode = UA_MESSAGESECURITYMODE_INVALID; // invalid: any
    UA_String securityPolicyUri = UA_STRING_NULL;                          // empty: any
    // Whether the client has a security policy of that URI installed.
    std::function<bool(const UA_String& policyUri)> hasPolicy;
    // Whether the client's trust list accepts a server certificate.
    std::function<bool(const UA_ByteString& certificate)> trusts;
};

struct EndpointChoice
{
    size_t endpoint = 0;
    size_t tokenPolicy = 0;
};

// Chooses, among a server's endpoints, the most secure one (by the server's
// security level) that meets the requirements and offers a user token policy
// of `tokenType` under which a secret token (a password, an issued token)
// never travels in clear: either the token is encrypted under a policy for a
// server certificate the client trusts, or the whole channel is encrypted.
// BadIdentityTokenRejected when no such endpoint offers the token type at all,
// BadCertificateUntrusted when one would protect it but for a server
// certificate the client does not trust, BadSecurityModeInsufficient when
// every one would expose the secret.
UA_StatusCode ChooseEndpointForSecret(const UA_EndpointDescription* endpoints, size_t count,
                                      const EndpointRequirements& requirements, UA_UserTokenType tokenType,
                                      EndpointChoice& choice);
