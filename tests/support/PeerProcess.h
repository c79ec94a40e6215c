#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// An external test peer (a node script of tests/peers) in a child process,
// its standard input and output on pipes to this one, its error output
// appended to a file. Peers print a line when they are ready and stop when
// their input ends; every wait here is bounded by a deadline. The process is
// killed, if it still runs, when the object goes.
class PeerProcess
{
public:
    using Clock = std::chrono::steady_clock;

    // Starts `arguments[0]` found on the PATH. Secrets go in `environment`
    // ("NAME=value", added to this process's), never in the arguments, which
    // others on the machine can read. Throws when the process cannot start.
    PeerProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                const std::filesystem::path& errorFile);
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // The first output line that starts with `prefix`, lines before it passed
    // over; "" when the output ended or the deadline passed first.
    std::string WaitForLine(const std::string& prefix, Clock::time_point deadline);

    // Closes the peer's input, reads the rest of its output and waits for it
    // to end, until the deadline; then kills it if it still runs. Returns the
    // output after the line WaitForLine returned, and whether the peer ended
    // by itself.
    struct Ending
    {
        std::string output;
        bool exited = false;
    };
    Ending Finish(Clock::time_point deadline);

private:
    bool ReadSome(Clock::time_point deadline);
    bool WaitForExit(Clock::time_point deadline);
    void Kill();

    pid_t pid_ = -1;
    int input_ = -1;  // the peer's standard input
    int output_ = -1; // its standard output
    std::string pending_; // output read but not yet returned
};
