// One pass of the value store's filtering thread over 1,000 registered
// signals, every one of them due: the work the thread does at a sample
// instant of a large application (about sixty loops with their full signal
// sets). A third of the signals use the moving average, a third the
// first-order lag, a third pass unfiltered; the input workers hand over new
// raw values between passes, so every pass publishes new filtered values.
#include "core/Filter.h"
#include "core/TagData.h"

#include "ManualClock.h"
#include "Percentile.h"
#include "UserFolders.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int signalCount = 1000;
constexpr int signalsPerLoop = 16;

void FilterPass1000Signals(benchmark::State& state)
{
    IsolateUserFolders();
    static wxInitializer wx;
    wxLog::SetLogLevel(wxLOG_Info); // no debug lines between the figures

    ManualClock clock;
    Filter filter(clock);
    std::vector<std::unique_ptr<TagData>> tags;
    for (int i = 0; i < signalCount; ++i)
    {
        const bool filtered = i % 3 != 2;
        const int kind = i % 3 == 0 ? TagData::MovingAverageFilter : TagData::FirstOrderLagFilter;
        tags.push_back(std::make_unique<TagData>(wxString::Format("Signal%d", i % signalsPerLoop), "", "", 0,
                                                 TagData::AccessReadable, 0.0, 100.0, 0.0, 100.0, filtered, kind,
                                                 4, 0.25, 1.0));
        tags.back()->value = 50.0;
    }
    const auto handOver = [&](long pass) {
        for (int i = 0; i < signalCount; ++i)
        {
            TagData& tag = *tags[static_cast<std::size_t>(i)];
            {
                std::lock_guard lock(tag.mutex);
                tag.value = 50.0 + 0.01 * static_cast<double>((pass + i) % 500);
                tag.changed = false;
            }
            filter.Register(1 + i / signalsPerLoop, &tag);
        }
    };

    // A first pass, not measured, so that the filters hold a history.
    long passes = 0;
    handOver(passes);
    clock.Advance(std::chrono::milliseconds(250));
    filter.RunFilterPass();
    for (auto _ : state)
    {
        state.PauseTiming();
        handOver(++passes);
        state.ResumeTiming();
        // Every signal's sample interval has passed. Moving the clock inside
        // the timed part keeps the store's own thread from taking the
        // samples first.
        clock.Advance(std::chrono::milliseconds(250));
        filter.RunFilterPass();
    }
    long published = 0;
    for (const auto& tag : tags)
        published += tag->changed ? 1 : 0;
    if (published < signalCount / 2) // the unfiltered third keeps its text
        state.SkipWithError("the last pass published no new filtered values");
    state.SetItemsProcessed(state.iterations() * signalCount);
}
} // namespace

BENCHMARK(FilterPass1000Signals)->Unit(benchmark::kMicrosecond)->Apply(MedianAndP99);
