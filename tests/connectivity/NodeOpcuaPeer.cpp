#include "NodeOpcuaPeer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// node-opcua loads its address space and certificates at start; under a
// loaded CI machine that can take a while.
constexpr auto StartTimeout = std::chrono::seconds(90);
constexpr auto StopTimeout = std::chrono::seconds(15);

int MillisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads the child's output until a line starting "READY " arrives, the output
// ends or the deadline passes; returns that line or "".
std::string WaitForReadyLine(int fd, Clock::time_point deadline)
{
    std::string buffer;
    while (true) {
        const size_t end = buffer.find('\n');
        if (end != std::string::npos) {
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (line.rfind("READY ", 0) == 0)
                return line;
            continue;
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, MillisecondsLeft(deadline));
        if (ready <= 0)
            return {};
        char chunk[256];
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0)
            return {};
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

// Waits for the child to end, at most until the deadline; false when it still runs.
bool WaitForExit(pid_t pid, Clock::time_point deadline)
{
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
        pollfd waiting{pidfd, POLLIN, 0};
        poll(&waiting, 1, MillisecondsLeft(deadline));
        close(pidfd);
    }
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

NodeOpcuaPeer::NodeOpcuaPeer()
    : certificate_(MakeTestCertificate("Quorvel test peer (node)", "urn:quorvel:test:node-peer")), user_("operator"),
      password_(RandomSecret())
{
    WriteTestFile(folder_ / "server_cert.pem", certificate_.pem, fs::perms::owner_read | fs::perms::owner_write);
    WriteTestFile(folder_ / "server_key.pem", certificate_.keyPem, fs::perms::owner_read | fs::perms::owner_write);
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
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes for the test peer");

    const std::string script = std::string(QUORVEL_OPCUA_PEER_DIR) + "/server.js";
    const std::string portText = std::to_string(port);
    const std::string certificate = (folder_ / "server_cert.pem").string();
    const std::string key = (folder_ / "server_key.pem").string();
    const std::string pki = (folder_ / "pki").string();
    const std::string errors = (folder_ / "peer.err").string();
    std::vector<const char*> arguments{"node", script.c_str(), portText.c_str(), certificate.c_str(), key.c_str(),
                                       pki.c_str(), nullptr};

    // The credentials travel in the environment, not on a command line others can read.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back("QUORVEL_PEER_USER=" + user_);
    environment.push_back("QUORVEL_PEER_PASSWORD=" + password_);
    std::vector<char*> environmentPointers;
    for (auto& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int spawned = posix_spawnp(&pid_, "node", &actions, nullptr, const_cast<char* const*>(arguments.data()),
                                     environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    stdin_ = input[1];
    if (spawned != 0) {
        pid_ = -1;
        close(output[0]);
        throw std::runtime_error("cannot start node for the test peer");
    }

    const std::string line = WaitForReadyLine(output[0], Clock::now() + StartTimeout);
    close(output[0]);
    if (line.empty())
        return false;
    std::istringstream fields(line.substr(6));
    unsigned readyPort = 0;
    unsigned ns = 0;
    fields >> readyPort >> ns;
    port_ = static_cast<unsigned short>(readyPort);
    namespace_ = static_cast<UA_UInt16>(ns);
    return port_ == port;
}

void NodeOpcuaPeer::Stop()
{
    if (stdin_ >= 0) {
        close(stdin_); // the peer shuts down when its input ends
        stdin_ = -1;
    }
    if (pid_ <= 0)
        return;
    if (!WaitForExit(pid_, Clock::now() + StopTimeout)) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

std::string NodeOpcuaPeer::ErrorOutput() const
{
    return ReadFileBytes(folder_ / "peer.err");
}
