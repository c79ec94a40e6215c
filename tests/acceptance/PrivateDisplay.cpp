/*
 * Runs an Xvfb server as a child process for as long as the object lives. The constructor spawns
 * it with one end of a pipe and blocks until the server has written its display number there,
 * which becomes the name. The destructor uses the stored process id to end and reap the same
 * server.
 */
#include "PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

PrivateDisplay::PrivateDisplay(int width, int height)
{
    int numberPipe[2];
    if (pipe2(numberPipe, O_CLOEXEC) != 0)
        return;
    // The server picks a free display itself and writes its number to fd 3.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> arguments{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> pointers;
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, numberPipe[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, pointers.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Without this close the loop below would get no end of file from a server that died early,
    // and would sit out the whole poll.
    close(numberPipe[1]);

    std::string number;
    pollfd waiting{numberPipe[0], POLLIN, 0};
    char chunk[32];
    // The number may come in pieces, so a newline marks its end; the 30 seconds bound each wait,
    // not the whole.
    while (pid_ > 0 && number.find('\n') == std::string::npos && poll(&waiting, 1, 30000) > 0)
    {
        const ssize_t n = read(numberPipe[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        number.append(chunk, static_cast<std::size_t>(n));
    }
    close(numberPipe[0]);
    if (number.find('\n') != std::string::npos)
        name_ = ":" + wxString(number.substr(0, number.find('\n')));
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}
