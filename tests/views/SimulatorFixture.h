#pragma once

#include "TempDir.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "simulator/SimClock.h"
#include "simulator/Simulator.h"

#include <memory>

// The simulator's clock for tests that only read and write settings: its
// thread never ticks, it waits for the stop signal.
class IdleSimClock : public SimClock
{
public:
    std::int64_t NowMs() override { return 0; }
    bool WaitTick(const std::future<int>& stop, std::chrono::milliseconds) override
    {
        stop.wait();
        return true;
    }
};

// The program's simulator with `loops` simulated loops whose files live in a
// temporary "Simulation" folder.
class SimulatorFixture
{
public:
    explicit SimulatorFixture(std::uint64_t loops)
    {
        FolderRegistry* folders = AppContext::Get()->GetFolders();
        folders->SetBase(wxFileName::DirName(wxString::FromUTF8(dir_.Path().string())));
        folders->AddFolder("Log", "");
        folders->AddFolder("Simulation", "");
        simulator_ = std::make_unique<Simulator>(loops, SimulatorOptions{std::make_shared<IdleSimClock>(),
                                                                         [] { return 0u; }});
    }

    Simulator& simulator() { return *simulator_; }

    // Changes loop `number`'s settings as the simulator page's "Apply" does.
    template <typename Edit>
    void Configure(int number, Edit edit)
    {
        SimLoopSettings settings;
        simulator_->GetLoopSettings(static_cast<std::size_t>(number - 1), settings);
        edit(settings);
        simulator_->SetLoopSettings(static_cast<std::size_t>(number - 1), settings);
    }

private:
    TempDir dir_; // outlives the simulator, which saves its files when it goes
    std::unique_ptr<Simulator> simulator_;
};
