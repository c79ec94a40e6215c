/*
 * Runs a Node.js HTTPS server as a child process and reports the GET requests it printed. The
 * constructor writes certificate, key and routes to files, starts the script on them and blocks
 * until it announces its port, which Url() then uses. Finish() ends the process and reads the
 * requests from its output, so they are known only after the server has stopped.
 */
#include "HttpsPeer.h"

#include <wx/base64.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace
{
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kStopTimeout = std::chrono::seconds(20);

// Control characters pass through unescaped, so paths and locations must hold none.
std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
    return quoted + "\"";
}

std::string RoutesJson(const std::map<std::string, HttpsRoute>& routes)
{
    std::ostringstream json;
    json << "{";
    const char* comma = "";
    for (const auto& [path, route] : routes)
    {
        // Base64 lets a body hold bytes that Quoted() would not escape.
        json << comma << Quoted(path) << ":{\"status\":" << route.status << ",\"body\":"
             << Quoted(wxBase64Encode(route.body.data(), route.body.size()).ToStdString())
             << ",\"location\":" << Quoted(route.location) << ",\"hang\":" << (route.hang ? "true" : "false") << "}";
        comma = ",";
    }
    json << "}";
    return json.str();
}
}

HttpsPeer::HttpsPeer(const std::map<std::string, HttpsRoute>& routes)
{
    const TestCertificate certificate = MakeTlsTestCertificate({"localhost"}, {"127.0.0.1"});
    constexpr auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    caFile_ = (folder_ / "server_cert.pem").string();
    const std::string keyFile = (folder_ / "server_key.pem").string();
    const std::string routesFile = (folder_ / "routes.json").string();
    WriteTestFile(caFile_, certificate.pem, ownerOnly);
    WriteTestFile(keyFile, certificate.keyPem, ownerOnly);
    WriteTestFile(routesFile, RoutesJson(routes), ownerOnly);

    const std::string script = std::string(QUORVEL_HTTPS_PEER_DIR) + "/server.js";
    process_.emplace(std::vector<std::string>{"node", script, caFile_, keyFile, routesFile},
                     std::vector<std::string>{}, folder_ / "peer.err");
    const std::string ready = process_->WaitForLine("READY ", PeerProcess::Clock::now() + kStartTimeout);
    if (ready.empty())
        throw std::runtime_error("the HTTPS peer did not start: " + ReadFileBytes(folder_ / "peer.err"));
    // Skips the six characters of "READY ": "READY 8443" gives 8443.
    port_ = std::stoi(ready.substr(6));
}

HttpsPeer::~HttpsPeer()
{
    if (process_)
        Finish();
}

std::string HttpsPeer::Url(const std::string& path) const
{
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// Call at most once: process_ is empty afterwards, which also tells the destructor to skip it.
std::vector<std::string> HttpsPeer::Finish()
{
    const PeerProcess::Ending ending = process_->Finish(PeerProcess::Clock::now() + kStopTimeout);
    process_.reset();
    std::vector<std::string> requests;
    std::istringstream lines(ending.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("GET ", 0) == 0)
            requests.push_back(line.substr(4));
    return requests;
}
