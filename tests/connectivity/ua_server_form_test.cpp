// The OPC UA server dialog's rules: texts, offered logons, when a logon is
// complete, and what a record keeps.
#include "TempDir.h"
#include "TestCertificates.h"
#include "connectivity/UaServerForm.h"
#include "connectivity/opcua/CertificateSummary.h"

#include <gtest/gtest.h>
#include <wx/base64.h>
#include <wx/ffile.h>

#include <ctime>

namespace {

EndpointInfo Endpoint(int mode, unsigned tokens)
{
    EndpointInfo endpoint;
    endpoint.endpointUrl = "opc.tcp://server:4840";
    endpoint.securityMode = mode;
    endpoint.securityPolicyUri = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";
    endpoint.serverCertificate = "Q0VSVA==";
    // A bit set: bit 0 stands for anonymous, bit 1 for user name, bit 2 for certificate and bit 3
    // for issued token.
    endpoint.userTokenTypes = tokens;
    return endpoint;
}

// The file closes when the function returns, so callers get a path whose content is completely
// written.
wxString WriteFile(const TempDir& dir, const char* name, const char* content)
{
    const wxString path = (dir.Path() / name).string();
    wxFFile file(path, "wb");
    file.Write(wxString(content));
    return path;
}

} // namespace

TEST(UaServerForm, ModeAndPolicyTexts)
{
    EXPECT_EQ(SecurityModeText(0), "Invalid");
    EXPECT_EQ(SecurityModeText(1), "None");
    EXPECT_EQ(SecurityModeText(2), "Sign");
    EXPECT_EQ(SecurityModeText(3), "Sign and encrypt");
    // Modes 0 to 3 have texts of their own; a number outside them must still give a readable one.
    EXPECT_EQ(SecurityModeText(7), "Unknown");
    EXPECT_EQ(SecurityPolicyName("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256"), "Basic256Sha256");
    // The name is what follows the '#'; without one the whole text is kept.
    EXPECT_EQ(SecurityPolicyName("urn:no-hash"), "urn:no-hash");
}

TEST(UaServerForm, AUserNameIsOfferedOnlyWhereEveryMessageIsEncrypted)
{
    struct Case
    {
        int mode;
        unsigned tokens;
        unsigned offered;
        int first;
    };
    // Mode 1 with 0b0011 loses the user name bit and leaves 0b0001. Mode 2 only signs, so 0b0010
    // leaves nothing, and the first logon falls back to anonymous. Bits 4 and 5 in 0b110000 match
    // no logon and are dropped even in mode 3.
    const Case cases[] = {
        {3, 0b0010, 0b0010, LOGON_USERNAME},    {3, 0b0101, 0b0101, LOGON_ANONYMOUS},
        {1, 0b0011, 0b0001, LOGON_ANONYMOUS},   {2, 0b0010, 0b0000, LOGON_ANONYMOUS},
        {3, 0b1000, 0b1000, LOGON_ISSUED_TOKEN}, {3, 0b110000, 0b0000, LOGON_ANONYMOUS},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OfferedLogons(Endpoint(c.mode, c.tokens)), c.offered) << c.mode << " " << c.tokens;
        EXPECT_EQ(FirstOfferedLogon(c.offered), c.first) << c.offered;
    }
}

TEST(UaServerForm, ALogonIsCompleteOnlyWhenDiscoveredOfferedAndFilledIn)
{
    TempDir dir;
    UaServerForm form;
    // 0b0111 offers anonymous, user name and certificate, but no issued token.
    form.endpoint = Endpoint(3, 0b0111);
    EXPECT_FALSE(IsLogonComplete(form)) << "not discovered";
    form.discovered = true;
    // The form starts on the anonymous logon, which needs no entries, so discovery alone completes
    // it.
    EXPECT_TRUE(IsLogonComplete(form));

    form.logon = LOGON_USERNAME;
    form.user = "operator";
    EXPECT_FALSE(IsLogonComplete(form));
    form.password = "secret";
    EXPECT_TRUE(IsLogonComplete(form));

    form.logon = LOGON_CERTIFICATE;
    form.certificatePath = WriteFile(dir, "user.der", "cert");
    EXPECT_FALSE(IsLogonComplete(form));
    // A path that is filled in but names no existing file does not count.
    form.keyPath = (dir.Path() / "missing.der").string();
    EXPECT_FALSE(IsLogonComplete(form));
    form.keyPath = WriteFile(dir, "user_key.der", "key");
    EXPECT_TRUE(IsLogonComplete(form));

    form.logon = LOGON_ISSUED_TOKEN;
    // The token file exists, so the refusal can come only from the missing bit 3 of the endpoint.
    form.tokenPath = WriteFile(dir, "token.jwt", "token");
    EXPECT_FALSE(IsLogonComplete(form)) << "the endpoint takes no issued token";
}

// All logons are filled in at once, so that only form.logon decides which secrets reach the
// record.
TEST(UaServerForm, ARecordKeepsTheEndpointsSecurityAndOnlyTheChosenLogonsSecrets)
{
    TempDir dir;
    UaServerForm form;
    form.url = "opc.tcp://127.0.0.1:4840";
    form.name = "Plant server";
    form.endpoint = Endpoint(3, 0b0111);
    form.discovered = true;
    form.user = "operator";
    form.password = "secret";
    form.certificatePath = WriteFile(dir, "user.der", "cert");
    form.keyPath = WriteFile(dir, "user_key.der", "key");
    form.tokenPath = WriteFile(dir, "token.jwt", "token");

    // The network name and record id are not part of the form and must survive. The old password
    // must not, although the form never touches that logon.
    ServerData record(SERVER_UA, "User defined", "opc.tcp://127.0.0.1:49320");
    record.networkname = "PC7";
    record.recordid = 9;
    record.password = "old";
    form.logon = LOGON_CERTIFICATE;
    StoreForm(form, record);
    EXPECT_EQ(record.url, form.url);
    EXPECT_EQ(record.name, "Plant server");
    EXPECT_EQ(record.authentication, 2);
    EXPECT_EQ(record.securitymode, 3);
    EXPECT_EQ(record.securitypolicy, form.endpoint.securityPolicyUri);
    EXPECT_EQ(record.servercertificate, "Q0VSVA==");
    // The record takes the content of the files as Base64, not their paths, so it does not depend
    // on the files afterwards.
    EXPECT_EQ(record.authcertificate, wxBase64Encode("cert", 4));
    EXPECT_EQ(record.authkey, wxBase64Encode("key", 3));
    EXPECT_TRUE(record.user.empty());
    EXPECT_TRUE(record.password.empty()) << "a secret of another logon is not kept";
    EXPECT_TRUE(record.authtoken.empty());
    EXPECT_EQ(record.networkname, "PC7");
    EXPECT_EQ(record.recordid, 9u);

    form.logon = LOGON_USERNAME;
    // Stores into the same record again: the certificate and key from the first call must be
    // emptied, not just left beside the new logon.
    StoreForm(form, record);
    EXPECT_EQ(record.user, "operator");
    EXPECT_EQ(record.password, "secret");
    EXPECT_TRUE(record.authcertificate.empty());
    EXPECT_TRUE(record.authkey.empty());
}

TEST(UaServerForm, FilesThatCannotBeReadGiveEmptyText)
{
    TempDir dir;
    EXPECT_TRUE(ReadFileAsBase64("").empty());
    EXPECT_TRUE(ReadFileAsBase64((dir.Path() / "missing").string()).empty());
    EXPECT_TRUE(ReadFileAsBase64(dir.Path().string()).empty()) << "a folder";
    // An empty file gives the same result as a failed read, so callers cannot tell the two apart.
    EXPECT_EQ(ReadFileAsBase64(WriteFile(dir, "empty", "")), "");
}

TEST(CertificateSummary, ShowsNamesValidityAndTheSha256OfTheBytes)
{
    // Valid from one hour ago until one day ahead. Two days later is past the end and two hours
    // earlier is before the start, which the two shifted times below rely on.
    const TestCertificate certificate = MakeTestCertificate("Plant Server", "urn:plant:server", -3600, 86400);
    const wxString base64 = wxBase64Encode(certificate.der.data(), certificate.der.size());
    const std::time_t now = std::time(nullptr);
    const std::optional<CertificateSummary> summary = SummarizeCertificate(base64, now);
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->subject.Contains("CN=Plant Server")) << summary->subject;
    EXPECT_FALSE(summary->issuer.empty());
    EXPECT_TRUE(summary->validFrom.EndsWith(" UTC"));
    EXPECT_TRUE(summary->validNow);
    // 32 bytes of two hex digits each, with a separator between neighbours: 32 * 3 - 1 = 95
    // characters.
    EXPECT_EQ(summary->thumbprint.length(), 32u * 3 - 1);
    EXPECT_EQ(summary->thumbprint, summary->thumbprint.Upper());
    EXPECT_FALSE(SummarizeCertificate(base64, now + 2 * 86400)->validNow);
    EXPECT_FALSE(SummarizeCertificate(base64, now - 2 * 3600)->validNow);

    EXPECT_FALSE(SummarizeCertificate("", now));
    EXPECT_FALSE(SummarizeCertificate("not base64!", now));
    // Correct Base64 alone is not enough: these three bytes decode but form no certificate.
    EXPECT_FALSE(SummarizeCertificate(wxBase64Encode("abc", 3), now));
}
