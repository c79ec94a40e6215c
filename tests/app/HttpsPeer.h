#pragma once

// The HTTPS server of tests/peers/https in a process of its own, on 127.0.0.1
// and a port the system chose, with a certificate made for the test (its own
// authority, so a client told to trust it alone can verify it).

#include "PeerProcess.h"
#include "TempDir.h"
#include "TestCertificates.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

struct HttpsRoute
{
    int status = 200;
    std::string body;
    std::string location; // a redirect's target
    bool hang = false;    // send half the body, then stall
};

class HttpsPeer
{
public:
    explicit HttpsPeer(const std::map<std::string, HttpsRoute>& routes);
    ~HttpsPeer();
    HttpsPeer(const HttpsPeer&) = delete;
    HttpsPeer& operator=(const HttpsPeer&) = delete;

    std::string Url(const std::string& path) const;
    // The file that holds the certificate, to trust it alone.
    const std::string& CaFile() const { return caFile_; }
    // Stops the server; the paths it was asked for, in order.
    std::vector<std::string> Finish();

private:
    TempDir folder_;
    std::string caFile_;
    std::optional<PeerProcess> process_;
    int port_ = 0;
};
