// One pass of the main frame's 1 s status refresh over 64 loops in 16
// applications, on the GUI thread: the control panel and the statistics page
// on the selected loop (all four step-response curves on), the status lamp,
// the clock and every loop item of the project tree, as the frame runs it.
// The loops are started but park on a tick source that never wakes them, so
// they publish nothing new and the figure is the GUI side alone.
#include "Percentile.h"
#include "TempDir.h"
#include "UserFolders.h"

#include "controller/ControllerMPC.h"
#include "controller/LoopHost.h"
#include "controller/Prompter.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/Filter.h"
#include "core/FolderRegistry.h"
#include "views/ControlPanelHost.h"
#include "views/StatusRules.h"
#include "views/ui/BitmapStatusBar.h"
#include "views/ui/ControlPanel.h"
#include "views/ui/LoopTreeStatus.h"
#include "views/ui/ModelsPanel.h"
#include "widgets/ArtProvider.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/frame.h>
#include <wx/imaglist.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>

#include <memory>
#include <vector>

namespace {

constexpr int applications = 16;
constexpr int loopsPerApplication = 4;

// Loops that wait for their stop signal and nothing else.
class ParkedTicks final : public TickSource
{
public:
    TimePoint Now() override { return TimePoint(std::chrono::seconds(1000)); }
    bool WaitForStop(std::future<int>& stop, std::chrono::milliseconds) override
    {
        stop.wait();
        return true;
    }
};

class QuietPrompter final : public Prompter
{
public:
    void ShowMessage(const wxString&, const wxString&, PromptIcon) override {}
    bool AskYesNo(const wxString&, const wxString&) override { return false; }
    void QueueMessage(const wxString&, const wxString&, PromptIcon) override {}
    void QueueQuestion(const wxString&, const wxString&, std::function<void(bool)>) override {}
};

class BenchApplication final : public LoopHost, public ControlPanelHost
{
public:
    Filter* GetFilter() override { return &store; }
    bool SetTagValue(const wxAny&, int, const wxString&) override { return true; }
    void QueueScriptEvent(ControllerMPC*) override {}
    Prompter& GetPrompter() override { return prompter; }

    ControllerMPC* GetSelectedLoop() override { return selected; }
    bool WriteLoopSignal(ControllerMPC&, const wxAny&, const wxString&) override { return true; }
    bool IsSimulationMode() const override { return true; }

    Filter store;
    QuietPrompter prompter;
    ControllerMPC* selected = nullptr;
};

struct LoopItem
{
    wxTreeItemId item;
    ControllerMPC* loop;
    LoopItemShown shown;
};

// The frame's side of the refresh.
struct StatusFrame
{
    StatusFrame()
    {
        AppContext::Get()->GetFolders()->SetBase(wxFileName::DirName(wxString::FromUTF8(data.Path().string())));
        AppContext::Get()->GetFolders()->AddFolder("Models", "");
        for (const char* key : {"ControlPanelControl", "ControlPanelLearning", "ControlPanelEstimates",
                                "ControlPanelPredHor"})
            AppContext::Get()->GetConfig()->Write(key, true);

        frame = new wxFrame(nullptr, wxID_ANY, "Status", wxDefaultPosition, wxSize(1200, 700));
        bar = new BitmapStatusBar(frame);
        bar->SetFieldsCount(5);
        frame->SetStatusBar(bar);
        tree = new wxTreeCtrl(frame, wxID_ANY);
        auto* images = new wxImageList(16, 16);
        for (int i = 0; i < 7; ++i)
            images->Add(wxArtProvider::GetBitmap("ART_LED_OFF", wxART_OTHER, wxSize(16, 16)));
        tree->AssignImageList(images);
        panel = new ControlPanel(frame, wxID_ANY, *hosts.emplace_back(std::make_unique<BenchApplication>()));
        page = new ModelsPanel(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(tree, 1, wxEXPAND);
        sizer->Add(panel, 1, wxEXPAND);
        sizer->Add(page, 1, wxEXPAND);
        frame->SetSizer(sizer);

        const wxTreeItemId root = tree->AddRoot("Project");
        for (int a = 0; a < applications; ++a)
        {
            if (a > 0)
                hosts.push_back(std::make_unique<BenchApplication>());
            BenchApplication& host = *hosts.back();
            const wxTreeItemId application = tree->AppendItem(root, wxString::Format("Application %d", a + 1));
            for (int l = 1; l <= loopsPerApplication; ++l)
            {
                auto loop = std::make_unique<ControllerMPC>(l, &host, "Bench loop", ticks);
                loop->Start();
                items.push_back({tree->AppendItem(application, loop->GetTitle(true)), loop.get(), {}});
                loops.push_back(std::move(loop));
            }
        }
        hosts.front()->selected = loops.front().get();
        frame->Show();
    }
    ~StatusFrame()
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        loops.clear();
    }

    // What the frame's UpdateStatus does once a second.
    void UpdateStatus()
    {
        ControllerMPC* loop = hosts.front()->GetSelectedLoop();
        panel->SetController(loop);
        page->SetController(loop);
        const wxString lamp = StatusLamp(loop != nullptr, loop != nullptr ? loop->GetWatchdogOut() : 0);
        if (lastLamp.Change(lamp))
            bar->SetStatusBitmap(3, lamp);
        bar->SetStatusText(StatusClockText(wxDateTime::Now()), 4);
        tree->Freeze();
        for (LoopItem& entry : items)
            RefreshLoopItem(*tree, entry.item, entry.shown, *entry.loop);
        tree->Thaw();
    }

    TempDir data;
    ParkedTicks ticks;
    std::vector<std::unique_ptr<BenchApplication>> hosts;
    std::vector<std::unique_ptr<ControllerMPC>> loops;
    std::vector<LoopItem> items;
    wxFrame* frame = nullptr;
    BitmapStatusBar* bar = nullptr;
    wxTreeCtrl* tree = nullptr;
    ControlPanel* panel = nullptr;
    ModelsPanel* page = nullptr;
    StatusLampShown lastLamp;
};

void StatusRefresh64Loops(benchmark::State& state)
{
    StatusFrame status;
    status.UpdateStatus(); // the first pass sets every image and colour
    for (auto _ : state)
    {
        status.UpdateStatus();
        wxTheApp->ProcessPendingEvents();
    }
}

// The worst second: another loop is selected, so the panel and the page
// take it over whole (mode, entries, model choice, step responses).
void StatusRefresh64LoopsNewSelection(benchmark::State& state)
{
    StatusFrame status;
    status.UpdateStatus();
    std::size_t next = 0;
    for (auto _ : state)
    {
        next = (next + 1) % status.loops.size();
        status.hosts.front()->selected = status.loops[next].get();
        status.UpdateStatus();
        wxTheApp->ProcessPendingEvents();
    }
}

BENCHMARK(StatusRefresh64Loops)->Unit(benchmark::kMillisecond)->Apply(MedianAndP99);
BENCHMARK(StatusRefresh64LoopsNewSelection)->Unit(benchmark::kMillisecond)->Apply(MedianAndP99);

} // namespace

int main(int argc, char** argv)
{
    IsolateUserFolders();
    return RunGuiBenchmarks(
        argc, argv, [] { wxArtProvider::Pop(); },
        [] {
            wxInitAllImageHandlers();
            wxArtProvider::Push(new ArtProvider);
        });
}
