/*
 * Sends mails to a test SMTP server on this machine and checks both the reported result and what
 * the server recorded. The first tests need no server: they cover the texts for results, the input
 * checks made before connecting, and the callback that feeds the message to curl. The
 * SendMailToPeer tests then go through plain, STARTTLS and TLS connections. Trust comes from a
 * certificate file in a folder shared by the whole program, so each of those tests starts and ends
 * without it.
 */
#include "core/SendMail.h"

#include "FreePort.h"
#include "RandomSecret.h"
#include "SmtpPeer.h"
#include "TempDir.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

wxString W(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

// The installation's "Certificates" folder, in a data root of this test program.
fs::path CertificatesFolder()
{
    // Both statics last until the program ends, and the lambda runs on the first call alone, so
    // the folder is registered once however many tests ask for it.
    static TempDir data;
    static const fs::path folder = [] {
        FolderRegistry* folders = AppContext::Get()->GetFolders();
        folders->SetBase(wxFileName::DirName(wxString::FromUTF8(data.Path().string())));
        folders->AddFolder("Certificates", "");
        return fs::path(folders->GetPath("Certificates").utf8_string());
    }();
    return folder;
}

// The header lines of a message, continuation lines joined to theirs.
std::vector<std::string> Headers(const std::string& data)
{
    std::vector<std::string> headers;
    std::size_t at = 0;
    // Stops at the empty line that ends the headers, where the next line end lies at the start of
    // the line. In "A: 1\r\n b\r\n\r\nx" the line ends are found at 4, 8 and 10; at 10 end equals
    // at, and the result is the single header "A: 1 b".
    for (std::size_t end; (end = data.find("\r\n", at)) != std::string::npos && end != at; at = end + 2)
    {
        const std::string line = data.substr(at, end - at);
        // line[0] exists, because an empty line has already ended the loop.
        if (!headers.empty() && line[0] == ' ')
            headers.back() += line;
        else
            headers.push_back(line);
    }
    return headers;
}

// The first header line of that name, continuation lines included.
std::string Header(const std::string& data, const std::string& name)
{
    // rfind with position 0 looks at the start of the line only, so a name inside another header's
    // value doesn't match.
    for (const std::string& line : Headers(data))
        if (line.rfind(name + ": ", 0) == 0)
            return line;
    return {};
}

std::string Body(const std::string& data)
{
    const std::size_t end = data.find("\r\n\r\n");
    // The 4 skips the end of the last header and the empty line. Data without that empty line has
    // no body.
    return end == std::string::npos ? std::string() : data.substr(end + 4);
}

MailResult CurlFailure(CURLcode code)
{
    // Curl's codes are negated to keep them apart from the input checks' own positive ones: 7
    // means that no handle was made, -7 is curl's failed connection.
    return -static_cast<MailResult>(code);
}

TEST(MailResultText, NamesEveryCode)
{
    const struct
    {
        MailResult code;
        const char* text;
    } cases[] = {
        {0, "Success"},
        {1, "The sender email cannot be empty"},
        {2, "There are no recipients"},
        {3, "At least one recipient is invalid"},
        {4, "The server address is not specified"},
        {5, "SMTP user cannot be empty"},
        {6, "SMTP password cannot be empty"},
        {7, "Could not get a handle"},
        {8, "Unknown error 8"},
        {-9999, "Unknown error -9999"},
    };
    // Codes that belong to neither group, such as 8 and -9999, still get a text that shows the
    // number.
    for (const auto& c : cases)
        EXPECT_EQ(MailResultText(c.code), c.text) << c.code;
    EXPECT_EQ(MailResultText(CurlFailure(CURLE_LOGIN_DENIED)), curl_easy_strerror(CURLE_LOGIN_DENIED));
    EXPECT_EQ(MailResultText(CurlFailure(CURLE_PEER_FAILED_VERIFICATION)),
              curl_easy_strerror(CURLE_PEER_FAILED_VERIFICATION));
}

TEST(SendMail, ChecksItsInputsInOrderBeforeConnecting)
{
    // Nothing listens on the port: an input fault found late would show as a
    // connection failure instead of its own code.
    const MailSettings valid{"op@plant.example", "127.0.0.1", FreeLoopbackPort(), "op", "secret", 2, 0};
    // Copies the valid settings and spoils one or more fields, so that a row shows just what
    // differs.
    const auto with = [&](auto change) {
        MailSettings settings = valid;
        change(settings);
        return settings;
    };
    // The first fault decides the result. With neither sender nor recipient the sender is
    // reported, with neither recipient nor server the recipient. Recipients are bare addresses,
    // one on a line, so a line feed at the end makes an empty and therefore invalid one. The rows
    // that expect CURLE_COULDNT_CONNECT are those that pass the checks.
    const struct
    {
        const char* name;
        wxString recipients;
        MailSettings settings;
        MailResult result;
    } cases[] = {
        {"no sender", "", with([](MailSettings& s) { s.sender.clear(); }), MailNoSender},
        {"sender not checked here", "", with([](MailSettings& s) { s.sender = "not an address"; }), MailNoRecipients},
        {"no recipient", "", valid, MailNoRecipients},
        {"final line feed", "a@b.example\n", valid, MailInvalidRecipient},
        {"empty line", "a@b.example\n\nc@d.example", valid, MailInvalidRecipient},
        {"display name", "Chief <a@b.example>", valid, MailInvalidRecipient},
        {"brackets", "<a@b.example>", valid, MailInvalidRecipient},
        {"no server", "a@b.example", with([](MailSettings& s) { s.server.clear(); }), MailNoServer},
        {"no user for the identification asked", "a@b.example",
         with([](MailSettings& s) {
             // The password is still set, so this is half a login, which is a fault.
             s.user.clear();
             s.authentication = 1;
         }),
         MailNoUser},
        {"no password with TLS", "a@b.example", with([](MailSettings& s) { s.password.clear(); }), MailNoPassword},
        {"no password with STARTTLS", "a@b.example",
         with([](MailSettings& s) {
             // A user without a password is a fault with security 1 or 2, where a login would
             // follow.
             s.password.clear();
             s.security = 1;
         }),
         MailNoPassword},
        {"the first fault counts", "", with([](MailSettings& s) { s.server.clear(); }), MailNoRecipients},
        {"all good: then the connection fails", "a@b.example\nc@d.example", valid, CurlFailure(CURLE_COULDNT_CONNECT)},
        {"no password without TLS", "a@b.example",
         with([](MailSettings& s) {
             // Without TLS no login is made, so the missing password doesn't matter.
             s.password.clear();
             s.security = 0;
         }),
         CurlFailure(CURLE_COULDNT_CONNECT)},
        {"no login at all: a relay needs none", "a@b.example",
         with([](MailSettings& s) {
             s.user.clear();
             s.password.clear();
             s.security = 0;
         }),
         CurlFailure(CURLE_COULDNT_CONNECT)},
        {"no login over TLS either", "a@b.example",
         with([](MailSettings& s) {
             // With user and password both empty no login is wanted, and TLS alone does not demand
             // one.
             s.user.clear();
             s.password.clear();
         }),
         CurlFailure(CURLE_COULDNT_CONNECT)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendMail(c.recipients, "Subject", "Body", c.settings), c.result) << c.name;
}

TEST(SendMail, AFailureNamesTheServerAndPortAndHowFarTheConnectionCame)
{
    // The port was free a moment ago and nobody listens there, so the connection is refused at
    // once.
    const int port = FreeLoopbackPort();
    const MailSettings account{"op@plant.example", "127.0.0.1", port, "", "", 0, 0};
    const MailOutcome refused = SendMailWithOutcome("chief@plant.example", "Test", "Body", account);
    EXPECT_EQ(refused.result, CurlFailure(CURLE_COULDNT_CONNECT));
    EXPECT_FALSE(refused.connected);
    EXPECT_EQ(MailFailureText(refused, account),
              wxString::Format("Server 127.0.0.1, port %i: the connection was refused.", port));

    const MailSettings remote{"op@plant.example", "mail.plant.example", 587, "", "", 1, 0};
    // An outcome holds the result, whether the connection was made, and the system's error number.
    // The same curl code can give different texts: CURLE_COULDNT_CONNECT with ETIMEDOUT reads as a
    // timeout, with ENETUNREACH as a connection that could not be made. A timeout in turn reads
    // differently once connected is true.
    const struct
    {
        MailOutcome outcome;
        wxString text;
    } cases[] = {
        {{CurlFailure(CURLE_OPERATION_TIMEDOUT), false, 0}, "the connection timed out."},
        {{CurlFailure(CURLE_COULDNT_CONNECT), false, ETIMEDOUT}, "the connection timed out."},
        {{CurlFailure(CURLE_COULDNT_CONNECT), false, ENETUNREACH},
         wxString::Format("the connection could not be made (%s).", std::strerror(ENETUNREACH))},
        {{CurlFailure(CURLE_COULDNT_RESOLVE_HOST), false, 0}, "no computer of that name was found."},
        {{CurlFailure(CURLE_OPERATION_TIMEDOUT), true, 0},
         "the connection was made, then the server stopped answering (timed out)."},
        {{CurlFailure(CURLE_LOGIN_DENIED), true, 0},
         wxString("the connection was made, then the mail failed: ") + curl_easy_strerror(CURLE_LOGIN_DENIED)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailFailureText(c.outcome, remote), "Server mail.plant.example, port 587: " + c.text);
    // An input fault arises before the server is contacted, so the text leaves out server and
    // port.
    EXPECT_EQ(MailFailureText({MailNoSender}, remote), "The sender email cannot be empty") << "no server involved";
}

TEST(SendMail, ReadCallbackHandsOutTheMessageInPieces)
{
    // The second value is the read position, which moves on with each piece. The room is the
    // product of the two sizes: 0 hands out nothing, 2 times 2 gives "0123", 8 gives the remaining
    // six, and the next call returns 0, which tells curl that the message is complete.
    MailUpload upload{"0123456789", 0};
    char buffer[8] = {};
    EXPECT_EQ(MailReadCallback(buffer, 1, 0, &upload), 0u);
    EXPECT_EQ(MailReadCallback(buffer, 2, 2, &upload), 4u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(MailReadCallback(buffer, 1, 8, &upload), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(MailReadCallback(buffer, 1, 8, &upload), 0u);
}

class SendMailToPeer : public testing::Test
{
protected:
    // The file is removed before and after, since a certificate left by one test would be trusted
    // in the next. Removing a file that isn't there is no error.
    void SetUp() override { fs::remove(CaFile()); }
    void TearDown() override { fs::remove(CaFile()); }

    static fs::path CaFile() { return CertificatesFolder() / "mail_cert.pem"; }
    static void Trust(const TestCertificate& certificate)
    {
        // The temporary stream closes with this statement, so the certificate is fully written
        // before a mail is sent.
        std::ofstream(CaFile()) << certificate.pem;
    }

    // Security is 0 for none, 1 for STARTTLS and 2 for TLS from the start. The user and password
    // are those the peers are set up with.
    MailSettings Account(const SmtpPeer& peer, int security, int authentication = 0) const
    {
        return {"reports@plant.example", "127.0.0.1", peer.Port(), "operator", wxString(password_), security,
                authentication};
    }

    // Every login the server saw came over TLS.
    static void ExpectNoCleartextLogin(const SmtpRecord& record)
    {
        // An empty list passes too, so the tests that expect a login also check the number of
        // logins.
        for (const SmtpLogin& login : record.logins)
            EXPECT_TRUE(login.secure) << "a " << login.method << " login in the clear";
    }

    const TestCertificate certificate_ = MakeTlsTestCertificate({"localhost"}, {"127.0.0.1"});
    const std::string password_ = RandomSecret(20);
};

TEST_F(SendMailToPeer, WithoutTlsSendsTheMailButNoCredentials)
{
    SmtpPeer peer(SmtpPeer::Mode::Plain, certificate_, "operator", password_);
    // The account asks for PLAIN but has security 0, so the login is left out and the mail still
    // goes. The body tests two things: bare line feeds must arrive as CR LF, and a line with a
    // lone dot would end an SMTP message early if it were not escaped.
    const MailResult result = SendMail("chief@plant.example\nshift.lead@plant.example", "Daily report",
                                       "Loop 1: 99.2 % in QVL\n.\nend\n", Account(peer, 0, 1));
    const SmtpRecord record = peer.Finish();
    ASSERT_EQ(result, MailSuccess) << MailResultText(result);

    EXPECT_TRUE(record.logins.empty()) << "the server offered AUTH; no credentials may cross in the clear";
    ASSERT_EQ(record.mails.size(), 1u);
    const SmtpMail& mail = record.mails[0];
    EXPECT_FALSE(mail.secure);
    EXPECT_EQ(mail.loggedInUser, "");
    EXPECT_EQ(mail.sender, "reports@plant.example");
    EXPECT_EQ(mail.recipients, (std::vector<std::string>{"chief@plant.example", "shift.lead@plant.example"}));

    const std::vector<std::string> headers = Headers(mail.data);
    // Stops the test if headers are missing, because the checks below index them by position up to
    // 8.
    ASSERT_GE(headers.size(), 10u);
    EXPECT_EQ(headers[0], "From: operator <reports@plant.example>");
    EXPECT_EQ(headers[1], "To:  <chief@plant.example>");
    EXPECT_EQ(headers[2], "To:  <shift.lead@plant.example>");
    EXPECT_EQ(headers[3], "Subject: Daily report");
    EXPECT_EQ(headers[4].rfind("Message-ID: <", 0), 0u);
    // The Message-ID uses the domain of the sender's address.
    EXPECT_NE(headers[4].find("@plant.example>"), std::string::npos);
    EXPECT_EQ(headers[5].rfind("Date: ", 0), 0u);
    EXPECT_EQ(headers[6], "User-Agent: Quorvel 1.2.2");
    EXPECT_EQ(headers[8], "Content-Type: text/plain; charset=utf-8; format=flowed");
    // The transfer escaped the lone dot and the server took it back out.
    EXPECT_EQ(Body(mail.data), "Loop 1: 99.2 % in QVL\r\n.\r\nend\r\n");
}

TEST_F(SendMailToPeer, ARelayTakesTheMailWithoutAnyLogin)
{
    SmtpPeer peer(SmtpPeer::Mode::Plain, certificate_, "operator", password_);
    // Empty user and password mean no login, although the peer knows an account.
    const MailSettings relay{"reports@plant.example", "127.0.0.1", peer.Port(), "", "", 0, 0};
    const MailOutcome outcome = SendMailWithOutcome("chief@plant.example", "Test email", "Test email body", relay);
    const SmtpRecord record = peer.Finish();
    ASSERT_EQ(outcome.result, MailSuccess) << MailFailureText(outcome, relay);
    EXPECT_TRUE(outcome.connected);
    EXPECT_TRUE(record.logins.empty());
    ASSERT_EQ(record.mails.size(), 1u);
    EXPECT_EQ(record.mails[0].loggedInUser, "");
    EXPECT_EQ(record.mails[0].sender, "reports@plant.example");
}

TEST_F(SendMailToPeer, StartTlsLogsInUnderTlsWithTheChosenMechanism)
{
    // The peer's certificate is self-signed, so without this the TLS handshake would be turned
    // down.
    Trust(certificate_);
    // 1 and 2 name a mechanism that has to be used; 0 leaves the choice to the transfer, so its
    // method is not compared.
    const struct
    {
        int authentication;
        const char* method;
    } cases[] = {{1, "PLAIN"}, {2, "LOGIN"}, {0, nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.authentication);
        SmtpPeer peer(SmtpPeer::Mode::StartTls, certificate_, "operator", password_);
        const MailResult result =
            SendMail("chief@plant.example", W("Tägliche Übersicht"), W("Temperatur 85 °C\n"), Account(peer, 1, c.authentication));
        const SmtpRecord record = peer.Finish();
        ASSERT_EQ(result, MailSuccess) << MailResultText(result);

        ExpectNoCleartextLogin(record);
        ASSERT_EQ(record.logins.size(), 1u);
        if (c.method)
        {
            EXPECT_EQ(record.logins[0].method, c.method);
        }
        EXPECT_EQ(record.logins[0].user, "operator");
        EXPECT_EQ(record.logins[0].password, password_);
        EXPECT_TRUE(record.logins[0].accepted);
        ASSERT_EQ(record.mails.size(), 1u);
        EXPECT_TRUE(record.mails[0].secure);
        EXPECT_EQ(record.mails[0].loggedInUser, "operator");
        // A header with letters outside ASCII travels as a base64 encoded word, while the body
        // arrives as plain UTF-8 bytes.
        EXPECT_EQ(Header(record.mails[0].data, "Subject"), "Subject: =?utf-8?B?VMOkZ2xpY2hlIMOcYmVyc2ljaHQ=?=");
        // The literal is split because C is also a hex digit and would otherwise be read as part
        // of \xB0.
        EXPECT_EQ(Body(record.mails[0].data), "Temperatur 85 \xC2\xB0""C\r\n");
    }
}

TEST_F(SendMailToPeer, SmtpsIsTlsFromTheFirstByte)
{
    Trust(certificate_);
    SmtpPeer peer(SmtpPeer::Mode::Smtps, certificate_, "operator", password_);
    // Security 2 starts with TLS, without the upgrade step of STARTTLS; authentication 2 asks for
    // LOGIN.
    const MailResult result = SendMail("chief@plant.example", "Test email", "Test email body", Account(peer, 2, 2));
    const SmtpRecord record = peer.Finish();
    ASSERT_EQ(result, MailSuccess) << MailResultText(result);
    ExpectNoCleartextLogin(record);
    ASSERT_EQ(record.logins.size(), 1u);
    EXPECT_EQ(record.logins[0].method, "LOGIN");
    ASSERT_EQ(record.mails.size(), 1u);
    EXPECT_TRUE(record.mails[0].secure);
    // The transfer ends the last line before its closing dot.
    EXPECT_EQ(Body(record.mails[0].data), "Test email body\r\n");
}

TEST_F(SendMailToPeer, NoLoginWhereTheConnectionIsNotSafe)
{
    const TestCertificate elsewhere = MakeTlsTestCertificate({"mail.elsewhere.example"}, {});
    // In each row TLS can't be set up as asked: there is no upgrade, the issuer is unknown, or the
    // name is wrong. The accounts do have a user and password, so empty logins show that these
    // were held back.
    const struct
    {
        const char* name;
        SmtpPeer::Mode mode;
        const TestCertificate* served;
        const TestCertificate* trusted; // "mail_cert.pem", or none
        int security;
        CURLcode failure;
    } cases[] = {
        {"STARTTLS required, the server cannot upgrade", SmtpPeer::Mode::Plain, &certificate_, &certificate_, 1,
         CURLE_USE_SSL_FAILED},
        {"self-signed, not among the system's authorities", SmtpPeer::Mode::Smtps, &certificate_, nullptr, 2,
         CURLE_PEER_FAILED_VERIFICATION},
        {"trusted, but made out to another host", SmtpPeer::Mode::StartTls, &elsewhere, &elsewhere, 1,
         CURLE_PEER_FAILED_VERIFICATION},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The row before may have left its certificate, which would spoil the row that must run
        // without one.
        fs::remove(CaFile());
        if (c.trusted)
            Trust(*c.trusted);
        SmtpPeer peer(c.mode, *c.served, "operator", password_);
        const MailSettings account = Account(peer, c.security, 1);
        const MailOutcome outcome = SendMailWithOutcome("chief@plant.example", "Test email", "Test email body", account);
        const SmtpRecord record = peer.Finish();
        EXPECT_EQ(outcome.result, CurlFailure(c.failure)) << MailResultText(outcome.result);
        // The TCP connection came up and the fault lies in the TLS step after it, so the text must
        // speak of a connection that was made.
        EXPECT_TRUE(outcome.connected);
        EXPECT_TRUE(MailFailureText(outcome, account)
                        .StartsWith(wxString::Format("Server 127.0.0.1, port %i: the connection was made, then the "
                                                     "mail failed: ",
                                                     peer.Port())))
            << MailFailureText(outcome, account);
        EXPECT_TRUE(record.logins.empty());
        EXPECT_TRUE(record.mails.empty());
    }
}

TEST_F(SendMailToPeer, AWrongPasswordIsReportedAndNothingIsSent)
{
    Trust(certificate_);
    SmtpPeer peer(SmtpPeer::Mode::StartTls, certificate_, "operator", password_);
    MailSettings settings = Account(peer, 1, 1);
    // The certificate is trusted and the mechanism is offered, so the password is the only thing
    // the server can object to.
    settings.password = "not-the-password";
    const MailResult result = SendMail("chief@plant.example", "Test email", "Test email body", settings);
    const SmtpRecord record = peer.Finish();
    EXPECT_EQ(result, CurlFailure(CURLE_LOGIN_DENIED)) << MailResultText(result);
    ExpectNoCleartextLogin(record);
    // One login was tried and refused; it must not be repeated with another mechanism.
    ASSERT_EQ(record.logins.size(), 1u);
    EXPECT_FALSE(record.logins[0].accepted);
    EXPECT_TRUE(record.mails.empty());
}

TEST_F(SendMailToPeer, AMechanismTheServerLacksIsNotSwappedForAnother)
{
    // The peer offers PLAIN and LOGIN only; 3 asks for GSSAPI, 7 (out of range) for NTLM.
    Trust(certificate_);
    for (const int authentication : {3, 7})
    {
        SCOPED_TRACE(authentication);
        SmtpPeer peer(SmtpPeer::Mode::StartTls, certificate_, "operator", password_);
        const MailResult result =
            SendMail("chief@plant.example", "Test email", "Test email body", Account(peer, 1, authentication));
        const SmtpRecord record = peer.Finish();
        // The result is the same as for a wrong password, but here the server saw no login at all:
        // with no common mechanism the transfer gives up before it sends any credentials.
        EXPECT_EQ(result, CurlFailure(CURLE_LOGIN_DENIED)) << MailResultText(result);
        EXPECT_TRUE(record.logins.empty());
        EXPECT_TRUE(record.mails.empty());
    }
}

} // namespace
