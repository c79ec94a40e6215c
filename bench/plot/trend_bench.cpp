// Rendering the trend window into a 1600 x 900 bitmap with 12 traces: the
// trending page's default view (the newest 250 samples) and "view all" over
// full buffers of 65,536 samples each. The window draws on a real display:
// run the program as scripts/with-xvfb build/release/bench/plot/plot_bench.
#include "plot/plotAxis.h"
#include "plot/plotDynamicWindow.h"

#include "WxBenchMain.h"

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <cmath>

namespace {

constexpr std::uint64_t capacity = 65536;
constexpr int traceCount = 12;
const wxSize bitmapSize(1600, 900);

// A shown trend window as the trending page sets it up, its traces full.
class BenchTrend
{
public:
    BenchTrend()
        : frame_(new wxFrame(nullptr, wxID_ANY, "Trend"))
        , trend_(new plotDynamicWindow(frame_, wxID_ANY, capacity, false))
    {
        frame_->SetClientSize(bitmapSize);
        trend_->EnableZoom(wxHORIZONTAL | wxVERTICAL);
        trend_->ShowLegend(false);
        trend_->SetBackgroundColour(wxColour(0x25, 0x25, 0x25));
        trend_->SetForegroundColour(wxColour(0xC0, 0xC0, 0xC0));
        trend_->GetAxis(0)->SetTickMode(3);
        trend_->GetAxis(1)->SetTickMode(3);
        trend_->SetMargins(0.02, 0.075, 0.95, 1.0);
        const double newest = 60000.5;
        for (int t = 0; t < traceCount; ++t) {
            DynamicTrace* trace = trend_->AddTrace(wxString::Format("Tag %d", t + 1), "PV_In", wxNullColour, true,
                                                   0, 100, "%", "");
            for (std::uint64_t i = 0; i < capacity; ++i) {
                const double value = 50 + 30 * std::sin(i / (200.0 + 17 * t)) + 5 * std::sin(i * 1.7 + t);
                trace->AddPoint({value, newest - double(capacity - 1 - i) / 86400.0});
            }
        }
        trend_->SetValueAxisTrace(0);
        trend_->Fit();
        frame_->Show();
        wxTheApp->Yield(true);
    }
    ~BenchTrend() { frame_->Destroy(); }

    void DefaultView() { trend_->GetAxis(0)->ZoomWindow().Set(1.0 - 250.0 / capacity, 1.0); }
    void ViewAll() { trend_->GetAxis(0)->ZoomWindow().Reset(); }
    void Render(wxDC& dc) { trend_->Render(dc); }

private:
    wxFrame* frame_;
    plotDynamicWindow* trend_;
};

void RenderInto(benchmark::State& state, void (BenchTrend::*view)())
{
    BenchTrend trend;
    (trend.*view)();
    wxBitmap bitmap(bitmapSize);
    wxMemoryDC dc(bitmap);
    for (auto _ : state) {
        trend.Render(dc);
        benchmark::ClobberMemory();
    }
}

void TrendRender12TracesDefaultView(benchmark::State& state)
{
    RenderInto(state, &BenchTrend::DefaultView);
}

void TrendRender12TracesViewAll65536(benchmark::State& state)
{
    RenderInto(state, &BenchTrend::ViewAll);
}

BENCHMARK(TrendRender12TracesDefaultView)->Unit(benchmark::kMillisecond);
BENCHMARK(TrendRender12TracesViewAll65536)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv);
}
