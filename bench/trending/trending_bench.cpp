// The trending pages' costs on the GUI thread: one page's sampling pass with
// 12 traces, 64 pages sampled once a second (as a share of that second), and
// the automatic logs of 32 pages with full buffers written when the book
// goes. The pages are real windows: run the program as
// scripts/with-xvfb build/release/bench/trending/trending_bench.
#include "Percentile.h"
#include "TempDir.h"
#include "UserFolders.h"

#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/FolderRegistry.h"
#include "core/TagData.h"
#include "plot/plotDynamicWindow.h"
#include "trending/TrendingHost.h"
#include "trending/ui/TrendingBook.h"
#include "trending/ui/TrendingPanel.h"

#include "GuiBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>

namespace {

const char* const storeRoles[] = {"PV_In", "SP_In", "CV_In", "Ext1_In", "Ext2_In", "Ext3_In",
                                  "Ext4_In", "Ext5_In", "QVL_CV_Max", "QVL_CV_Min", "Case_ID"};

// Time for loops that are started but never tick: their threads wait for
// the stop signal alone, so nothing but the pages works while measuring.
class StillTicks final : public TickSource
{
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    bool WaitForStop(std::future<int>& stop, std::chrono::milliseconds) override
    {
        stop.wait();
        return true;
    }
};

// An application with loops 1..n, started on still time, and every loop's
// input signals in a real value store.
class BenchHost final : public TrendingHost
{
public:
    explicit BenchHost(int loops)
    {
        for (int number = 1; number <= loops; ++number) {
            loops_[number] = std::make_unique<ControllerMPC>(number, nullptr, "Bench loop", still_);
            loops_[number]->Start();
            for (const char* role : storeRoles) {
                auto tag = std::make_unique<TagData>(role, "", "", 0, TagData::AccessReadable);
                tag->value = wxAny(50.0);
                tag->units = "%";
                tag->sampleinterval = 0.0; // a new filtered value at every pass
                filter_.Register(number, tag.get());
                tags_.emplace_back(number, std::move(tag));
            }
        }
        filter_.RunFilterPass();
    }
    ~BenchHost() override { loops_.clear(); }

    // New values for every signal, as the signal tree hands them over.
    void Move(double phase)
    {
        int i = 0;
        for (auto& [number, tag] : tags_) {
            {
                std::lock_guard<std::mutex> lock(tag->mutex);
                tag->value = wxAny(50.0 + 20.0 * std::sin(phase + i++));
            }
            filter_.Register(number, tag.get());
        }
        filter_.RunFilterPass();
    }

    Filter* GetFilter() override { return &filter_; }
    ControllerMPC* FindLoop(int number) override
    {
        const auto found = loops_.find(number);
        return found == loops_.end() ? nullptr : found->second.get();
    }
    wxPropertyGrid* GetTrendingGrid() override { return nullptr; }
    wxString GetProjectName() override { return "Bench"; }
    wxString GetApplicationName() override { return "Unit"; }

private:
    // Declared before the store, which refers to them and goes first.
    std::vector<std::pair<int, std::unique_ptr<TagData>>> tags_;
    Filter filter_;
    StillTicks still_;
    std::map<int, std::unique_ptr<ControllerMPC>> loops_;
};

// A shown frame with a book of `pages` pages, one per loop.
struct BenchBook
{
    BenchHost host;
    wxFrame* frame;
    TrendingBook* book;

    explicit BenchBook(int pages) : host(pages), frame(new wxFrame(nullptr, wxID_ANY, "Trending"))
    {
        frame->SetClientSize(1200, 800);
        book = new TrendingBook(frame, host);
        for (int number = 1; number <= pages; ++number)
            book->AddLoopPage(wxString::Format("QVL%d", number), host.FindLoop(number));
        frame->Show();
        wxTheApp->ProcessPendingEvents();
    }
    ~BenchBook() { delete frame; }
};

void SamplingPass12Traces(benchmark::State& state)
{
    BenchBook bench(1);
    TrendingPanel* page = bench.book->GetTrendingPage(0);
    // Twelve traces: eleven signals of the store and the loop's output.
    for (std::size_t i = 3; i < std::size(storeRoles); ++i)
        page->AddSeries(true, wxNullColour, storeRoles[i], storeRoles[i]);
    page->AddSeries(true, wxNullColour, "Output", "CV_Out");
    double phase = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.host.Move(phase += 0.1);
        state.ResumeTiming();
        page->UpdateSamples();
    }
}
BENCHMARK(SamplingPass12Traces)->Unit(benchmark::kMicrosecond)->Apply(MedianAndP99);

// One second's work of 64 pages at a period of 1 s: 64 queued passes run by
// the event loop. The counter is that time as a share of the second.
void SixtyFourPagesAtOneHertz(benchmark::State& state)
{
    BenchBook bench(64);
    double phase = 0.0;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.host.Move(phase += 0.1);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < bench.book->GetPageCount(); ++i) {
            TrendingPanel* page = bench.book->GetTrendingPage(i);
            page->CallAfter([page] { page->UpdateSamples(); });
        }
        wxTheApp->ProcessPendingEvents();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["gui_share_percent"] = benchmark::Counter(100.0 * seconds / double(state.iterations()));
}
BENCHMARK(SixtyFourPagesAtOneHertz)->Unit(benchmark::kMillisecond)->Apply(MedianAndP99);

// Closing a book of 32 pages whose three traces hold full buffers
// ("TrendingCapacity" 65,536 samples each).
void AutoLogsOf32FullPages(benchmark::State& state)
{
    TempDir dataHome;
    FolderRegistry* folders = AppContext::Get()->GetFolders();
    folders->SetBase(wxFileName::DirName(wxString::FromUTF8(dataHome.Path().string())));
    folders->AddFolder("DataLog", "");
    BenchBook bench(32);
    for (std::size_t i = 0; i < bench.book->GetPageCount(); ++i) {
        plotDynamicWindow* trend = bench.book->GetTrendingPage(i)->GetTrendWindow();
        for (std::size_t t = 0; t < trend->GetTraceCount(); ++t) {
            DynamicTrace* trace = trend->GetTrace(t);
            for (std::uint64_t s = 0; s < trend->GetCapacity(); ++s)
                trace->AddPoint({50.0 + 20.0 * std::sin(double(s) / 100.0 + double(t)),
                                 60000.0 + double(s) / 86400.0});
        }
    }
    for (auto _ : state)
        bench.book->WriteAutoLogs();
}
BENCHMARK(AutoLogsOf32FullPages)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    IsolateUserFolders();
    return RunGuiBenchmarks(argc, argv);
}
