// One tick of the simulator thread over the program's 64 loops: the work the
// thread does every "MPCMainRate" ms once every loop's update is due.
#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "simulator/SimLoop.h"

#include "Percentile.h"
#include "TempDir.h"
#include "UserFolders.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The loop files of the first pass go to a temporary folder, removed
// afterwards; the settings the application context writes at exit go to
// isolated user folders.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        IsolateUserFolders();
        static wxInitializer wx;
        folder_ = std::make_unique<TempDir>();
        FolderRegistry* folders = AppContext::Get()->GetFolders();
        folders->SetBase(wxFileName::DirName(wxString::FromUTF8(folder_->Path().string())));
        folders->AddFolder("Simulation", "");
    }

private:
    std::unique_ptr<TempDir> folder_;
};

void SimulatorTick64Loops(benchmark::State& state)
{
    ScratchFolder folder;
    std::vector<std::unique_ptr<SimLoop>> loops;
    for (int number = 1; number <= 64; ++number)
    {
        auto loop = std::make_unique<SimLoop>(number, "Loop" + std::to_string(number));
        SimLoopConfig& config = loop->config;
        config.processType = number % 3;  // every kind of dynamics
        config.extEnabled[0] = number % 2 == 0;
        config.noise = number % 4 == 0 ? 1.0 : 0.0;
        config.updateRate = 0.1;
        loop->ApplyConfig();
        loop->configChanged = true;
        loop->pidChanged = true;
        loop->cv = 40.0;
        loop->ext[0] = 60.0;
        loop->manMode = number % 2 == 1;
        loop->pidMode = !loop->manMode;
        loop->modeChanged = loop->pidMode;
        loops.push_back(std::move(loop));
    }
    std::uint32_t seed = 1;
    const SimRandom random = [&seed] { return seed = seed * 1103515245u + 12345u; };
    std::int64_t now = 0;
    for (auto& loop : loops)
        loop->Pass(now, 3000, random);  // set-up and first save, not measured

    for (auto _ : state)
    {
        now += 100;  // every loop's step and PID timers are due
        for (auto& loop : loops)
            loop->Pass(now, 3000, random);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(loops.size()));
}
}  // namespace

BENCHMARK(SimulatorTick64Loops)->Apply(MedianAndP99);
