// Opening and saving a large project: 16 applications with 4 loops each (64
// loops), each loop with its input and output groups on the simulator, written
// and read through the main frame as the menu commands do.
#include "GuiBenchMain.h"
#include "Percentile.h"
#include "TempDir.h"
#include "UserFolders.h"
#include "app/StartupSteps.h"
#include "app/ui/Application.h"
#include "app/ui/ApplicationBook.h"
#include "app/ui/DemoSignals.h"
#include "app/ui/QuorvelFrame.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/FolderRegistry.h"
#include "core/SettingsKeys.h"
#include "simulator/Simulator.h"
#include "widgets/ArtProvider.h"

#include <wx/artprov.h>

#include <memory>

namespace
{
constexpr int applications = 16;
constexpr int loopsPerApplication = 4;

// Members are built in declaration order and destroyed in reverse: path is derived from temp, and
// the folder goes only after the destructor body has closed the frame.
struct LargeProject
{
    TempDir temp;
    QuorvelFrame* frame = nullptr;
    wxFileName path{wxString::FromUTF8((temp / "large.xml").string())};

    LargeProject()
    {
        // A static initialiser runs once per process, so a second LargeProject would not push
        // another art provider, which the toolkit then owns.
        static const bool prepared = [] {
            wxArtProvider::Push(new ArtProvider);
            InstallSimulatorFactory(*AppContext::Get());
            return true;
        }();
        (void)prepared;
        // The folders and this setting are in place before the frame is constructed.
        RegisterDataFolders(*AppContext::Get()->GetFolders(), (temp / "home").string());
        AppContext::Get()->GetConfig()->Write(SettingsKey::InitialProject.name, 0L);
        frame = new QuorvelFrame(nullptr, wxID_ANY);
        frame->BeginProject();
        // Names count from 1 and loop numbers restart in each application: a = 1, loop = 2 gives
        // "Loop 2 of unit 2".
        for (int a = 0; a < applications; ++a)
        {
            Application* application = frame->AddApplication(wxString::Format("Unit %d", a + 1));
            for (int loop = 1; loop <= loopsPerApplication; ++loop)
            {
                frame->AddLoop(application, wxString::Format("Loop %d of unit %d", loop, a + 1));
                AddDemoSignals(*application->GetBook()->GetOpcPage(), loop);
            }
        }
        wxString reason;
        // Written here too, so that OpenLargeProject has a file when a filter leaves out
        // SaveLargeProject.
        frame->WriteProject(path, reason);
        frame->SetModified(false);
    }

    // Destroy only schedules a top-level window for deletion; processing the pending events
    // afterwards deletes it.
    ~LargeProject()
    {
        frame->SetModified(false);
        frame->CloseProject(true);
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
};

// Built once for every repetition: making 64 loops is not what is measured.
std::unique_ptr<LargeProject> shared;

// Built on first use, inside a benchmark, because the frame needs a running toolkit.
LargeProject& Shared()
{
    if (!shared)
        shared = std::make_unique<LargeProject>();
    return *shared;
}

void SaveLargeProject(benchmark::State& state)
{
    LargeProject& project = Shared();
    for (auto _ : state)
    {
        wxString reason;
        if (!project.frame->WriteProject(project.path, reason))
            state.SkipWithError(reason.utf8_string().c_str());
    }
    state.counters["bytes"] = double(project.path.GetSize().ToDouble());
}

void OpenLargeProject(benchmark::State& state)
{
    LargeProject& project = Shared();
    for (auto _ : state)
    {
        // Closing is not timed. Each pass leaves its project open for the next pass, or the
        // destructor, to close.
        state.PauseTiming();
        project.frame->SetModified(false);
        project.frame->CloseProject(true);
        state.ResumeTiming();
        if (!project.frame->LoadProject(project.path.GetFullPath(), false))
            state.SkipWithError("the project did not load");
    }
    // Counted after the last load; a complete one gives 16.
    state.counters["applications"] = double(project.frame->GetApplicationItems().size());
}

// With one iteration, a repetition's time is that of a single save, not a mean over several.
BENCHMARK(SaveLargeProject)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(MedianAndP99);
BENCHMARK(OpenLargeProject)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(MedianAndP99);

} // namespace

int main(int argc, char** argv)
{
    IsolateUserFolders(); // the application context writes its settings at exit
    // The frame goes while the toolkit still runs.
    return RunGuiBenchmarks(argc, argv, [] { shared.reset(); });
}
