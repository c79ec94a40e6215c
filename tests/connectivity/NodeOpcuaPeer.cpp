/*
 * Runs the node-opcua server as a child process and learns from its output when it can be used.
 * The constructor writes the certificate and key files, which the script gets as paths, then tries
 * to start the process on a free port. A successful start fills in the port and namespace index
 * that Url() and Namespace() report; the destructor ends the process.
 */
#include "NodeOpcuaPeer.h"

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// node-opcua loads its address space and certificates at start; under a
// loaded CI machine that can take a while.
constexpr auto StartTimeout = std::chrono::seconds(90);
constexpr auto StopTimeout = std::chrono::seconds(15);

} // namespace

NodeOpcuaPeer::NodeOpcuaPeer(std::vector<std::string> extraVariables, PeerSecurity security)
    : certificate_(MakeTestCertificate("Quorvel test peer (node)", "urn:quorvel:test:node-peer")), user_("operator"),
      password_(RandomSecret()), extraVariables_(std::move(extraVariables)), security_(security)
{
    WriteTestFile(folder_ / "server_cert.pem", certificate_.pem, fs::perms::owner_read | fs::perms::owner_write);
    WriteTestFile(folder_ / "server_key.pem", certificate_.keyPem, fs::perms::owner_read | fs::perms::owner_write);
    // Up to three attempts, each with a newly requested port. A failed one is stopped first, so no
    // child is left over when the next begins or the constructor throws.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (Start(FreeLoopbackPort()))
            return;
        Stop();
    }
    throw std::runtime_error("the node-opcua test peer did not start:\n" + ErrorOutput());
}

NodeOpcuaPeer::~NodeOpcuaPeer()
{
    Stop();
}

wxString NodeOpcuaPeer::Url() const
{
    return wxString::Format("opc.tcp://127.0.0.1:%u", static_cast<unsigned>(port_));
}

bool NodeOpcuaPeer::Start(unsigned short port)
{
    const std::string script = std::string(QUORVEL_OPCUA_PEER_DIR) + "/server.js";
    std::vector<std::string> arguments{"node",
                                       script,
                                       std::to_string(port),
                                       (folder_ / "server_cert.pem").string(),
                                       (folder_ / "server_key.pem").string(),
                                       (folder_ / "pki").string()};
    // Extra variables follow the five fixed script arguments, so the script can take everything
    // after the pki folder as variables.
    arguments.insert(arguments.end(), extraVariables_.begin(), extraVariables_.end());
    // The credentials travel in the environment, not on a command line others can read.
    std::vector<std::string> environment{"QUORVEL_PEER_USER=" + user_, "QUORVEL_PEER_PASSWORD=" + password_};
    if (security_ == PeerSecurity::SecureOnly)
        environment.push_back("QUORVEL_PEER_SECURITY=secure-only");
    else if (security_ == PeerSecurity::RefusesClients)
        environment.push_back("QUORVEL_PEER_SECURITY=refuse-clients");
    process_.emplace(std::move(arguments), std::move(environment), folder_ / "peer.err");

    const std::string line = process_->WaitForLine("READY ", PeerProcess::Clock::now() + StartTimeout);
    if (line.empty())
        return false;
    // Skips the six characters of "READY ", so "READY 48010 2" leaves port 48010 and namespace 2.
    // A field that cannot be read ends up as 0.
    std::istringstream fields(line.substr(6));
    unsigned readyPort = 0;
    unsigned ns = 0;
    fields >> readyPort >> ns;
    port_ = static_cast<unsigned short>(readyPort);
    namespace_ = static_cast<UA_UInt16>(ns);
    // A peer that reports another port than the requested one counts as not started.
    return port_ == port;
}

void NodeOpcuaPeer::Stop()
{
    // The peer shuts down when its input ends; one that does not is killed.
    if (process_)
        process_->Finish(PeerProcess::Clock::now() + StopTimeout);
    // Emptying the optional lets Stop() run again harmlessly, as after a failed start.
    process_.reset();
}

std::string NodeOpcuaPeer::ErrorOutput() const
{
    return ReadFileBytes(folder_ / "peer.err");
}
