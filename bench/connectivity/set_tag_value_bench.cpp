// A loop's output write while the signal tree is edited: 20 loop threads
// store "CV_Out" and "WD_Out" through SetTagValue, which walks the tree under
// its mutex, while the GUI thread adds, renames and deletes groups without a
// pause. The loops write every millisecond, fifty times as often as at the
// default 50 ms, so the walks meet the edits far more often than in a plant.
// Every call is timed on its own; the counters give the median, p99 and
// maximum of all calls of a run, in microseconds.
#include "connectivity/SignalTree.h"
#include "core/GroupData.h"
#include "core/TagData.h"

#include "Percentile.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr int loopCount = 20;
constexpr int writesPerLoop = 400;

TreeNode* AddGroup(SignalTree& tree, const wxString& name, bool input, bool first = false)
{
    auto group = std::make_unique<GroupData>(name, wxString(), input);
    return first ? tree.PrependContainer(tree.GetRoot(), std::move(group))
                 : tree.AddContainer(tree.GetRoot(), std::move(group));
}

void AddTag(SignalTree& tree, TreeNode* group, const wxString& role)
{
    tree.AddLeaf(group, std::make_unique<TagData>(role, "LP." + role, wxString(), 10, TagData::AccessWritable));
}

void SetTagValue20LoopsWhileEdited(benchmark::State& state)
{
    static wxInitializer wx;
    SignalTree tree;
    for (int loop = 1; loop <= loopCount; ++loop)
    {
        const wxString prefix = wxString::Format("LP%d_", loop);
        TreeNode* in = AddGroup(tree, prefix + "In", true);
        for (const char* role : {"PV_In", "SP_In", "CV_In", "WD_In"})
            AddTag(tree, in, role);
        TreeNode* out = AddGroup(tree, prefix + "Out", false);
        for (const char* role : {"CV_Out", "WD_Out", "SP_Req", "QVL_Req"})
            AddTag(tree, out, role);
    }

    std::vector<double> latencies;
    for (auto _ : state)
    {
        std::vector<std::vector<double>> perLoop(loopCount);
        std::atomic<bool> writing{true};
        std::thread editor([&] {
            for (int edit = 0; writing; ++edit)
            {
                const int loop = 1 + edit % loopCount;
                TreeNode* extra = AddGroup(tree, wxString::Format("LP%d_Extra", loop), false, true);
                AddTag(tree, extra, "Spare");
                tree.SetLabel(extra, wxString::Format("LP%d_Renamed", loop));
                tree.Delete(extra);
            }
        });
        std::vector<std::thread> loops;
        for (int loop = 1; loop <= loopCount; ++loop)
        {
            loops.emplace_back([&tree, &perLoop, loop] {
                auto& mine = perLoop[static_cast<std::size_t>(loop - 1)];
                mine.reserve(2 * writesPerLoop);
                for (int tick = 0; tick < writesPerLoop; ++tick)
                {
                    for (const char* role : {"CV_Out", "WD_Out"})
                    {
                        const auto start = std::chrono::steady_clock::now();
                        tree.SetTagValue(wxAny(40.0 + tick % 100), loop, role);
                        const std::chrono::duration<double, std::micro> took =
                            std::chrono::steady_clock::now() - start;
                        mine.push_back(took.count());
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        for (auto& thread : loops)
            thread.join();
        writing = false;
        editor.join();
        for (const auto& mine : perLoop)
            latencies.insert(latencies.end(), mine.begin(), mine.end());
    }
    state.counters["median_us"] = Percentile(latencies, 0.5);
    state.counters["p99_us"] = Percentile(latencies, 0.99);
    state.counters["max_us"] = *std::max_element(latencies.begin(), latencies.end());
    state.counters["writes"] = static_cast<double>(latencies.size());
}
} // namespace

// Each repetition is one run of 16,000 timed calls; the aggregates give the
// median over five runs of each counter.
BENCHMARK(SetTagValue20LoopsWhileEdited)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
