// Start-up time: from starting the program's process to its main window shown
// and its event loop answering (the first command over the local channel that
// gets through). A first start on empty folders also makes the client
// certificate; a later start finds everything in place.
#include "TempDir.h"
#include "UserFolders.h"
#include "app/IpcChannel.h"
#include "app/IpcClient.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
struct Installation
{
    TempDir temp;
    std::filesystem::path program = temp / "quorvel";
    std::filesystem::path runtime = temp / "run";
    wxString socket;

    Installation()
    {
        std::error_code linked;
        std::filesystem::create_hard_link(QUORVEL_PROGRAM, program, linked);
        if (linked)
            std::filesystem::copy_file(QUORVEL_PROGRAM, program);
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        wxSetEnv("XDG_RUNTIME_DIR", runtime.string());
        socket = IpcSocketPath(runtime.string(), InstanceName("quorvel", wxGetUserId()));
    }

    // Starts the program and returns once it answers; the seconds it took.
    double StartAndWait(pid_t& pid) const
    {
        const std::string path = program.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        const auto started = std::chrono::steady_clock::now();
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0)
            return -1;
        while (!SendIpcCommand(socket, IpcMaximize))
            ;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    void Close(pid_t pid) const
    {
        SendIpcCommand(socket, IpcClose);
        int status = 0;
        waitpid(pid, &status, 0);
    }
};

void Run(benchmark::State& state, bool fresh)
{
    std::unique_ptr<Installation> installation;
    if (!fresh)
    {
        installation = std::make_unique<Installation>();
        pid_t pid = 0;
        installation->StartAndWait(pid); // the first start makes the data folders and the certificate
        installation->Close(pid);
    }
    // The time is the start's alone (manual time): making the folders
    // before and closing the program after do not count.
    for (auto _ : state)
    {
        if (fresh)
            installation = std::make_unique<Installation>();
        pid_t pid = 0;
        state.SetIterationTime(installation->StartAndWait(pid));
        installation->Close(pid);
    }
}

void FirstStart(benchmark::State& state)
{
    Run(state, true);
}

void NextStart(benchmark::State& state)
{
    Run(state, false);
}
}

// A start takes about a second: ten of each give the median.
BENCHMARK(FirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(NextStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    IsolateUserFolders();
    wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
