/*
 * Checks which endpoint ChooseEndpointForSecret picks for sending a password, and which status it
 * returns when no endpoint protects it. Each test builds a server's endpoint list in memory with
 * Endpoints::Add and passes it on through Choose, which supplies the client's known policies and
 * its certificate check. Results are positions in that list and in the endpoint's token list, so
 * the order of the Add calls and of the tokens matters.
 */
#include "connectivity/opcua/EndpointSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const None = "http://opcfoundation.org/UA/SecurityPolicy#None";
const char* const Basic256Sha256 = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
const char* const Unknown = "http://opcfoundation.org/UA/SecurityPolicy#Future";

struct Token
{
    UA_UserTokenType type;
    const char* policy; // "" for the channel's
};

// A server's endpoint list, owned and freed by the object.
class Endpoints
{
public:
    ~Endpoints() { UA_Array_delete(list_, size_, &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]); }

    // Builds a temporary description, appends a deep copy to the list and returns the object so
    // that calls can be chained.
    Endpoints& Add(UA_MessageSecurityMode mode, const char* policy, UA_Byte level, std::vector<Token> tokens,
                   const char* certificate = "trusted")
    {
        UA_EndpointDescription endpoint;
        // Zeroes every field, so the clear at the end can also handle those never set here.
        UA_EndpointDescription_init(&endpoint);
        endpoint.securityMode = mode;
        // The strings are heap copies because UA_EndpointDescription_clear frees them; a pointer
        // to a literal would break it.
        endpoint.securityPolicyUri = UA_STRING_ALLOC(policy);
        endpoint.securityLevel = level;
        endpoint.serverCertificate = UA_BYTESTRING_ALLOC(certificate);
        // Allocated by the library, since clearing the endpoint frees this array together with its
        // tokens.
        endpoint.userIdentityTokens = static_cast<UA_UserTokenPolicy*>(
            UA_Array_new(tokens.size(), &UA_TYPES[UA_TYPES_USERTOKENPOLICY]));
        endpoint.userIdentityTokensSize = tokens.size();
        for (size_t i = 0; i < tokens.size(); ++i) {
            endpoint.userIdentityTokens[i].tokenType = tokens[i].type;
            endpoint.userIdentityTokens[i].securityPolicyUri = UA_STRING_ALLOC(tokens[i].policy);
        }
        // The append updates both list_ and size_. It copies the endpoint, so the local one still
        // has to be cleared afterwards.
        EXPECT_EQ(UA_Array_appendCopy(reinterpret_cast<void**>(&list_), &size_, &endpoint,
                                      &UA_TYPES[UA_TYPES_ENDPOINTDESCRIPTION]),
                  UA_STATUSCODE_GOOD);
        UA_EndpointDescription_clear(&endpoint);
        return *this;
    }

    // With the default mode INVALID the choice is open to every security mode; any other value
    // restricts it to that mode.
    UA_StatusCode Choose(UA_UserTokenType type, EndpointChoice& choice,
                         UA_MessageSecurityMode requiredMode = UA_MESSAGESECURITYMODE_INVALID) const
    {
        EndpointRequirements requirements;
        requirements.securityMode = requiredMode;
        // Stands for a client that implements just these two policies, so an endpoint under the
        // `Unknown` one cannot be used.
        requirements.hasPolicy = [](const UA_String& uri) {
            return UA_String_equal(&uri, &NoneUri) || UA_String_equal(&uri, &Basic256Sha256Uri);
        };
        requirements.trusts = [](const UA_ByteString& certificate) {
            // Wraps the literal without copying it, so there is nothing to free. The cast is
            // needed because UA_BYTESTRING takes a non-const pointer.
            const UA_ByteString trusted = UA_BYTESTRING(const_cast<char*>("trusted"));
            return UA_ByteString_equal(&certificate, &trusted);
        };
        return ChooseEndpointForSecret(list_, size_, requirements, type, choice);
    }

private:
    static inline const UA_String NoneUri = UA_STRING_STATIC("http://opcfoundation.org/UA/SecurityPolicy#None");
    static inline const UA_String Basic256Sha256Uri =
        UA_STRING_STATIC("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
    UA_EndpointDescription* list_ = nullptr;
    size_t size_ = 0;
};

constexpr auto UserName = UA_USERTOKENTYPE_USERNAME;
constexpr auto Anonymous = UA_USERTOKENTYPE_ANONYMOUS;
constexpr auto ModeNone = UA_MESSAGESECURITYMODE_NONE;
constexpr auto ModeSign = UA_MESSAGESECURITYMODE_SIGN;
constexpr auto ModeEncrypt = UA_MESSAGESECURITYMODE_SIGNANDENCRYPT;

} // namespace

TEST(EndpointSelection, TakesTheMostSecureEndpointThatProtectsThePassword)
{
    Endpoints endpoints;
    endpoints.Add(ModeNone, None, 0, {{Anonymous, ""}, {UserName, Basic256Sha256}})
        .Add(ModeEncrypt, Basic256Sha256, 3, {{UserName, ""}})
        .Add(ModeEncrypt, Unknown, 9, {{UserName, ""}}); // a policy this client lacks
    EndpointChoice choice;
    ASSERT_EQ(endpoints.Choose(UserName, choice), UA_STATUSCODE_GOOD);
    // The levels are 0, 3 and 9. Level 9 drops out because its policy is unknown, which leaves
    // position 1 with level 3 as the best.
    EXPECT_EQ(choice.endpoint, 1u);
    EXPECT_EQ(choice.tokenPolicy, 0u);

    // Required to use None, the password goes encrypted for the trusted certificate.
    ASSERT_EQ(endpoints.Choose(UserName, choice, ModeNone), UA_STATUSCODE_GOOD);
    EXPECT_EQ(choice.endpoint, 0u);
    // Position 0 in that endpoint's token list is the anonymous token, so the user name token is
    // number 1.
    EXPECT_EQ(choice.tokenPolicy, 1u);
}

TEST(EndpointSelection, RefusesEverySecretInClear)
{
    // A password needs an encrypting channel or a token policy that encrypts it, and in either
    // case an accepted certificate. Signing alone does not hide it, so a signed channel with a
    // None token is refused. The same channel with an empty token policy passes, because the token
    // inherits Basic256Sha256. The last two rows are such accepted counterparts.
    const struct
    {
        const char* what;
        UA_MessageSecurityMode mode;
        const char* policy;
        Token token;
        const char* certificate;
        UA_StatusCode expected;
    } cases[] = {
        {"None channel, None token", ModeNone, None, {UserName, ""}, "trusted", UA_STATUSCODE_BADSECURITYMODEINSUFFICIENT},
        {"None channel, explicit None token", ModeNone, None, {UserName, None}, "trusted",
         UA_STATUSCODE_BADSECURITYMODEINSUFFICIENT},
        {"signed channel, None token", ModeSign, Basic256Sha256, {UserName, None}, "trusted",
         UA_STATUSCODE_BADSECURITYMODEINSUFFICIENT},
        {"token encrypted for a stranger", ModeNone, None, {UserName, Basic256Sha256}, "stranger",
         UA_STATUSCODE_BADCERTIFICATEUNTRUSTED},
        {"encrypted channel of a stranger", ModeEncrypt, Basic256Sha256, {UserName, ""}, "stranger",
         UA_STATUSCODE_BADCERTIFICATEUNTRUSTED},
        {"no user token", ModeEncrypt, Basic256Sha256, {Anonymous, ""}, "trusted", UA_STATUSCODE_BADIDENTITYTOKENREJECTED},
        {"signed channel, token under the channel's policy", ModeSign, Basic256Sha256, {UserName, ""}, "trusted",
         UA_STATUSCODE_GOOD},
        {"encrypted channel, None token", ModeEncrypt, Basic256Sha256, {UserName, None}, "trusted", UA_STATUSCODE_GOOD},
    };
    for (const auto& c : cases) {
        Endpoints endpoints;
        // One endpoint with one token per case, so the status can only come from that combination
        // and no other endpoint can step in.
        endpoints.Add(c.mode, c.policy, 1, {c.token}, c.certificate);
        EndpointChoice choice;
        EXPECT_EQ(endpoints.Choose(UserName, choice), c.expected) << c.what;
    }
}
