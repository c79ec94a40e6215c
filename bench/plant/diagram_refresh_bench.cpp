// One refresh tick of a busy diagram: 64 loop blocks and 200 signal boxes,
// every shown value changed since the last tick.
#include "Percentile.h"
#include "SilentPrompter.h"
#include "controller/ControllerMPC.h"
#include "core/Filter.h"
#include "plant/PlantHost.h"
#include "plant/ui/DraggableItems.h"
#include "plant/ui/DraggablePanel.h"
#include "plant/ui/PlantPanel.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>

namespace
{

// An application without a signal tree, a frame or trending pages.
class BenchHost final : public PlantHost
{
public:
    Filter* GetFilter() override { return &filter_; }
    // Reports success and drops the value, so a caller sees a write that worked.
    bool SetTagValue(const wxAny&, int, const wxString&) override { return true; }
    Prompter& GetPrompter() override { return prompter_; }
    ControllerMPC* GetSelectedController() override { return nullptr; }
    bool SelectController(Controller*) override { return false; }
    bool RemoveLoopItem(Controller*) override { return false; }
    bool UpdateLoopItemText(Controller*) override { return false; }
    void AddLoopPage(const wxString&, ControllerMPC*) override {}
    void DeleteLoopPage(const wxString&) override {}
    void RenameLoopPage(const wxString&, const wxString&) override {}

private:
    Filter filter_;
    SilentPrompter prompter_;
};

constexpr int loopCount = 64;
constexpr int boxCount = 200;

void DiagramRefresh64Blocks200Boxes(benchmark::State& state)
{
    // Declared before the windows because the panel is built on a reference to it; it must outlive
    // them.
    BenchHost host;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Process HMI", wxPoint(0, 0), wxSize(1600, 1000));
    auto* diagram = new PlantPanel(frame, host);
    std::vector<ControllerMPC*> loops;
    for (int number = 1; number <= loopCount; ++number)
    {
        // Eight blocks to a row, by integer division: number 10 gets column 1, row 1, so (206,
        // 126).
        const wxPoint at(16 + (number - 1) % 8 * 190, 16 + (number - 1) / 8 * 110);
        DraggablePanel* block = diagram->CreateLoop("QVL", number, at);
        block->SetExpanded(number % 4 == 0);
        loops.push_back(dynamic_cast<ControllerMPC*>(block->GetController()));
    }
    // The boxes wrap round the loops: box 70 shows signal 6 of loop 7 at (16, 1082). Loops 1 to 8
    // get four boxes, the others three.
    for (int box = 0; box < boxCount; ++box)
        new DraggableSignal(diagram, wxID_ANY, box % loopCount + 1, box % 8,
                            wxPoint(16 + box % 10 * 150, 900 + box / 10 * 26), wxSize(80, 20));
    frame->Show();
    // Handles the events that showing the frame has queued, so that they do not fall into the
    // first timed iteration.
    wxTheApp->Yield(true);

    double tick = 0.0;
    for (auto _ : state)
    {
        // A new tick makes each written value differ from the last one; tick 5 writes 5, 6, 7 and
        // 9 to every loop. These writes are timed along with the refresh.
        tick += 1.0;
        for (ControllerMPC* loop : loops)
            for (int signal : {0, 1, 2, 4})
                loop->SetScriptSignalValue(signal, tick + signal);
        diagram->RefreshItems();
    }
    // Destroy() on a frame only schedules its deletion; the yield after it lets that happen while
    // the host still exists.
    frame->Destroy();
    wxTheApp->Yield(true);
}

BENCHMARK(DiagramRefresh64Blocks200Boxes)->Unit(benchmark::kMillisecond)->Apply(MedianAndP99);

} // namespace
