#pragma once

#include "PeerProcess.h"
#include "TempDir.h"
#include "TestCertificates.h"

#include <optional>
#include <string>
#include <vector>

// What the server saw of one login.
struct SmtpLogin
{
    std::string method; // "PLAIN" or "LOGIN"
    bool secure = false; // whether the connection was under TLS at the time
    std::string user;
    std::string password;
    bool accepted = false;
};

// One message the server took.
struct SmtpMail
{
    bool secure = false;
    std::string loggedInUser; // empty when the client did not log in
    std::string sender;
    std::vector<std::string> recipients;
    std::string data;
};

struct SmtpRecord
{
    std::vector<SmtpLogin> logins;
    std::vector<SmtpMail> mails;
};

// The SMTP server of tests/peers/smtp (the npm package smtp-server) in a
// process of its own, on 127.0.0.1 and a port the system chose. It offers
// AUTH PLAIN and LOGIN and accepts one account:
//   Plain     no TLS at all; AUTH offered on the open connection and not
//             required, so a client that sends credentials in the clear shows
//   StartTls  STARTTLS offered, login required, AUTH only under TLS
//   Smtps     TLS from the first byte, login required
// Starting and stopping are bounded in time; a peer that does not start
// throws with what it wrote to its error output.
class SmtpPeer
{
public:
    enum class Mode
    {
        Plain,
        StartTls,
        Smtps,
    };

    SmtpPeer(Mode mode, const TestCertificate& certificate, const std::string& user, const std::string& password);
    ~SmtpPeer();
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    int Port() const { return port_; }

    // Stops the server and returns everything it saw.
    SmtpRecord Finish();

private:
    std::string ErrorOutput() const;

    TempDir folder_;
    std::optional<PeerProcess> process_;
    int port_ = 0;
};
