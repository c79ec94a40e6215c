#pragma once

#include "TempDir.h"

#include <string>
#include <sys/types.h>
#include <vector>

// A certificate and its private key in PEM form, made for one test run.
struct TestCertificate
{
    std::string certificatePem;
    std::string keyPem;
};

// A self-signed certificate (P-256 key, valid from an hour ago for a day)
// whose alternative names are the given host names and IP addresses.
TestCertificate MakeTestCertificate(const std::vector<std::string>& hostNames,
                                    const std::vector<std::string>& ipAddresses);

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
    void Kill();
    std::string ErrorOutput() const;

    TempDir folder_;
    pid_t pid_ = -1;
    int input_ = -1;  // the server's standard input; closing it stops the server
    int output_ = -1; // its standard output
    int port_ = 0;
    std::string pending_; // output read past the READY line
};
