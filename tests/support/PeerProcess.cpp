/*
 * Starts a child process with pipes on its standard input and output and talks to it under
 * deadlines. Output is gathered in one pending buffer, from which WaitForLine takes whole lines
 * and Finish takes the rest. A descriptor or process id of -1 means there is nothing left to close
 * or reap, so the clean-up can run more than once.
 */
#include "PeerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace
{

// Never negative, because poll takes a negative time as waiting without limit; a passed deadline
// gives 0, a check without waiting.
int MillisecondsLeft(PeerProcess::Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PeerProcess::Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

void CloseIfOpen(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                         const std::filesystem::path& errorFile)
{
    if (arguments.empty())
        throw std::invalid_argument("a peer process needs a program");
    int input[2];
    int output[2];
    // Close-on-exec keeps the original pipe ends out of the child. If it inherited the write end
    // of its own input, it would never see that input end. The copies made by dup2 below do stay
    // open.
    if (pipe2(input, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes for the test peer");
    if (pipe2(output, O_CLOEXEC) != 0)
    {
        close(input[0]);
        close(input[1]);
        throw std::runtime_error("cannot make pipes for the test peer");
    }

    std::vector<char*> argumentPointers;
    for (const std::string& argument : arguments)
        argumentPointers.push_back(const_cast<char*>(argument.c_str()));
    argumentPointers.push_back(nullptr);
    std::vector<std::string> fullEnvironment;
    for (char** entry = environ; *entry; ++entry)
        fullEnvironment.emplace_back(*entry);
    fullEnvironment.insert(fullEnvironment.end(), environment.begin(), environment.end());
    std::vector<char*> environmentPointers;
    // These pointers lead into the strings of the vector, which must not change before the spawn.
    for (std::string& entry : fullEnvironment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const int spawned = posix_spawnp(&pid_, arguments[0].c_str(), &actions, nullptr, argumentPointers.data(),
                                     environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    // While this process held the write end, reading the peer's output would never reach its end.
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
    // The destructor does not run when a constructor throws, so the pipes are closed here.
    if (spawned != 0)
    {
        pid_ = -1;
        CloseIfOpen(input_);
        CloseIfOpen(output_);
        throw std::runtime_error("cannot start " + arguments[0] + " for the test peer");
    }
}

PeerProcess::~PeerProcess()
{
    Kill();
}

// With "info\nready 1\nmore" pending and the prefix "ready", it drops "info", returns "ready 1"
// and leaves "more" for the next call or for Finish.
std::string PeerProcess::WaitForLine(const std::string& prefix, Clock::time_point deadline)
{
    while (true)
    {
        const std::size_t end = pending_.find('\n');
        if (end != std::string::npos)
        {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (line.rfind(prefix, 0) == 0)
                return line;
            continue;
        }
        if (!ReadSome(deadline))
            return {};
    }
}

PeerProcess::Ending PeerProcess::Finish(Clock::time_point deadline)
{
    CloseIfOpen(input_); // the peer stops when its input ends
    while (ReadSome(deadline))
    {
    }
    Ending ending;
    ending.output = std::move(pending_);
    pending_.clear();
    // Comes before Kill, which would otherwise end a peer that was about to stop by itself.
    ending.exited = WaitForExit(deadline);
    Kill();
    return ending;
}

// Appends what the output offers to `pending_`; false at its end, on an error
// or when the deadline passed first.
bool PeerProcess::ReadSome(Clock::time_point deadline)
{
    if (output_ < 0)
        return false;
    pollfd waiting{output_, POLLIN, 0};
    // A closed pipe also wakes poll; the read below then returns 0, which marks the end.
    if (poll(&waiting, 1, MillisecondsLeft(deadline)) <= 0)
        return false;
    char chunk[4096];
    const ssize_t n = read(output_, chunk, sizeof chunk);
    if (n <= 0)
        return false;
    pending_.append(chunk, static_cast<std::size_t>(n));
    return true;
}

bool PeerProcess::WaitForExit(Clock::time_point deadline)
{
    if (pid_ <= 0)
        return true;
    // A pidfd becomes readable when the process ends, which gives the timed wait that waitpid
    // lacks. If it cannot be opened, the peer is checked once without waiting.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0)
    {
        pollfd waiting{pidfd, POLLIN, 0};
        poll(&waiting, 1, MillisecondsLeft(deadline));
        close(pidfd);
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_)
        return false;
    pid_ = -1;
    return true;
}

void PeerProcess::Kill()
{
    if (pid_ > 0)
    {
        int status = 0;
        // A result of 0 means the peer still runs. If it has already ended, this call reaps it and
        // no signal is sent.
        if (waitpid(pid_, &status, WNOHANG) == 0)
        {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    CloseIfOpen(input_);
    CloseIfOpen(output_);
}
