// One read report handled by the signal tree panel on the GUI thread: the
// group's rows refreshed, its tags handed to the value store and the visible
// rows repainted. 64 loops, each with the default input and output signal
// sets (1,344 tags in simulation mode), every group expanded, the panel connected to the simulator
// with its workers parked, so that only the reports the benchmark sends reach
// the panel. The panel draws on a real display: run the program as
// scripts/with-xvfb build/release/bench/connectivity_ui/panel_refresh_bench.
#include "Percentile.h"
#include "TempDir.h"
#include "UserFolders.h"

#include "connectivity/CycleWait.h"
#include "connectivity/OpcPanelHost.h"
#include "connectivity/SignalTree.h"
#include "connectivity/ui/OPCPanel.h"
#include "connectivity/ui/TreeDataView.h"
#include "connectivity/ui/TreeModel.h"
#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/FolderRegistry.h"
#include "core/GroupData.h"
#include "core/TagData.h"
#include "simulator/Simulator.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/sizer.h>

#include <vector>

namespace {

constexpr int loopCount = 64;

class BenchHost : public OpcPanelHost
{
public:
    Filter* GetFilter() override { return &filter_; }
    int CountLoops(const wxString&) override { return loopCount; }
    ControllerMPC* GetLoopController(int) override { return nullptr; }
    void ClampPlotRange(int, const wxString&, double, double) override {}

private:
    Filter filter_;
};

// Workers that wait for their stop signal and never cycle.
class ParkedWait : public CycleWait
{
public:
    bool Until(std::future<int>& stop, Clock::TimePoint) override
    {
        stop.wait();
        return true;
    }
};

class BenchPanel
{
public:
    BenchPanel()
    {
        const ServerData simulator(SERVER_SIM, "Simulator", "");
        frame_ = new wxFrame(nullptr, wxID_ANY, "Signal tree", wxDefaultPosition, wxSize(1200, 900));
        panel_ = new OPCPanel(frame_, wxID_ANY, &simulator, host_, WorkerTiming{SteadyClock(), wait_});
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        SignalTree& tree = panel_->GetTree();
        for (int loop = 1; loop <= loopCount; ++loop) {
            for (bool input : {true, false}) {
                TreeNode* group = tree.AddContainer(
                    tree.GetRoot(), std::make_unique<GroupData>(GroupData::MakeName(loop, input ? "In" : "Out"),
                                                                wxString(), input));
                panel_->AddLoopTags(input ? LoopTagSet::AllInputs : LoopTagSet::AllOutputs,
                                    TreeModel::ItemOf(group));
                if (input)
                    inputs_.push_back(group->AsGroup());
                for (const auto& tag : group->GetChildren()) {
                    tag->AsTag()->value = 12.345 * loop;
                    tag->AsTag()->quality = 100;
                    tag->AsTag()->timestamp = wxDateTime::UNow();
                    ++tags_;
                }
            }
        }
        frame_->Show();
        panel_->GetView()->Expand(TreeModel::ItemOf(tree.GetRoot()));
        for (const auto& group : tree.GetRoot()->GetChildren())
            panel_->GetView()->Expand(TreeModel::ItemOf(group.get()));
        panel_->Connect();
        Settle();
    }
    ~BenchPanel()
    {
        panel_->Disconnect();
        frame_->Destroy();
        Settle();
    }

    // What a worker's read report does on the GUI thread, up to the repaint.
    void ReportRead(std::size_t group)
    {
        auto* event = new wxThreadEvent(EVT_GROUP_READ);
        event->SetPayload(inputs_[group % inputs_.size()]);
        wxQueueEvent(panel_, event);
        wxTheApp->ProcessPendingEvents();
        // GTK draws at its next frame: one pass of the toolkit's loop lets
        // it, so the figure includes the repaint (the workers are parked, so
        // nothing else is waiting).
        panel_->GetView()->Update();
        wxTheApp->Yield(true);
    }
    std::size_t Tags() const { return tags_; }

private:
    static void Settle()
    {
        for (int i = 0; i < 20; ++i)
            wxTheApp->Yield(true);
    }

    BenchHost host_;
    ParkedWait wait_;
    wxFrame* frame_;
    OPCPanel* panel_;
    std::vector<GroupData*> inputs_;
    std::size_t tags_ = 0;
};

void PanelRefreshAfterRead64Loops(benchmark::State& state)
{
    // The simulated loops' files go to a temporary folder.
    TempDir scratch;
    FolderRegistry* folders = AppContext::Get()->GetFolders();
    folders->SetBase(wxFileName::DirName(wxString::FromUTF8(scratch.Path().string())));
    folders->AddFolder("Simulation", "");
    AppContext::Get()->SetSimulatorFactory([] { return new Simulator(loopCount); },
                                           [](Simulator* simulator) { delete simulator; });
    AppContext::Get()->GetSimulator(true);
    {
        BenchPanel panel;
        std::size_t group = 0;
        for (auto _ : state)
            panel.ReportRead(group++);
        state.counters["tags"] = double(panel.Tags());
    }
    AppContext::Get()->DeleteSimulator();
}

BENCHMARK(PanelRefreshAfterRead64Loops)->Unit(benchmark::kMillisecond)->Apply(MedianAndP99);

} // namespace

int main(int argc, char** argv)
{
    IsolateUserFolders(); // the application context writes its settings at exit
    return RunGuiBenchmarks(argc, argv);
}
