// One control step of a loop in QVL control with all seven models enabled:
// the input read from a real value store, the scaling, the prediction and
// state advance of every model, the free responses and the move with its
// output write. With the argument 1 learning is on for the Main model and
// every step excites it, so every step also runs the joint learning update
// of all seven models (140 slots), as an open learning window does.
//
// Besides the time per iteration (median and p99 over the repetitions), each
// run times every single step and reports its median and 99th percentile in
// microseconds (step_p50_us, step_p99_us).
#include "LoopProbe.h"
#include "Percentile.h"
#include "UserFolders.h"
#include "controller/LoopHost.h"
#include "controller/Prompter.h"
#include "core/Filter.h"
#include "core/TagData.h"

#include <benchmark/benchmark.h>
#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include "SilentPrompter.h"

#include <chrono>
#include <cstdint>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// The application side: a value store holding the loop's signals, and an
// output write that only counts.
class BenchHost final : public LoopHost
{
public:
    Filter* GetFilter() override { return &filter_; }
    bool SetTagValue(const wxAny&, int, const wxString&) override
    {
        ++writes;
        return true;
    }
    void QueueScriptEvent(ControllerMPC*) override {}
    Prompter& GetPrompter() override { return prompter_; }

    void Feed(int loop, const wxString& role, const wxAny& value)
    {
        auto& tag = tags_[role];
        if (!tag)
            tag = std::make_unique<TagData>(role, "", "", 0, TagData::AccessReadable);
        {
            std::lock_guard<std::mutex> lock(tag->mutex);
            tag->value = value;
        }
        filter_.Register(loop, tag.get());
    }

    long writes = 0;

private:
    std::map<wxString, std::unique_ptr<TagData>> tags_; // outlive the store's entries
    Filter filter_;
    SilentPrompter prompter_;
};

void ControlStepAllModels(benchmark::State& state)
{
    IsolateUserFolders(); // the application context writes its settings at exit
    static wxInitializer wx;
    wxSetAssertHandler(nullptr); // the loop is never started, on purpose
    wxLog::SetLogLevel(wxLOG_Info); // no debug lines between the figures

    constexpr int loopNumber = 1;
    BenchHost host;
    LoopProbe loop(loopNumber, &host, "Benchmark loop");
    loop.m_simulationMode = false;
    loop.MPC.distenabled = true;
    loop.MPC.extenabled.fill(true);
    loop.MPC.extsignaldelay = {3, 2, 0, 0, 0};
    loop.MPC.pvintfilter = 0.2;
    loop.MPC.cvintfilter = 0.1;
    loop.BuildNetworkAndFactors();
    // Coefficients of a settled first-order response for every model; Main
    // with the internal gain 1.5, so that it passes the Beta test.
    for (int kind = MainModel; kind <= DistModel; ++kind)
    {
        Matrix& c = loop.Model(static_cast<ModelKind>(kind)).mCk_Control;
        for (int i = 0; i < laguerreOrder; ++i)
            c(0, i) = (kind == MainModel ? 1.5 : 0.3) / (2.0 * std::sqrt(2.0)) * std::pow(-0.4, i);
        loop.Model(static_cast<ModelKind>(kind)).mCk_Learning = c;
    }

    host.Feed(loopNumber, "PV_In", wxAny(48.0));
    host.Feed(loopNumber, "SP_In", wxAny(50.0));
    host.Feed(loopNumber, "CV_In", wxAny(30.0));
    for (int ext = 1; ext <= 5; ++ext)
        host.Feed(loopNumber, wxString::Format("Ext%d_In", ext), wxAny(20.0 + ext));
    host.Feed(loopNumber, "QVL_Ctrl", wxAny(true));
    loop.ControlStep(); // the first step reads nothing
    loop.m_firstPass = false;
    loop.ControlStep(); // QVL turns on
    const bool learning = state.range(0) != 0;
    if (learning)
    {
        loop.MPC.enablelearning = true;
        loop.SelectForLearning(MainModel);
        loop.m_spThresholdInternal = 0.0; // every step is an excitation
        // Control keeps its model: the benchmark's PV follows no process,
        // and what is learned from it would soon fail the model test.
        loop.MPC.uselearningmodel = false;
        loop.ResetCovariance();
    }

    std::vector<double> stepMicroseconds;
    stepMicroseconds.reserve(static_cast<std::size_t>(state.max_iterations));
    long steps = 0;
    for (auto _ : state)
    {
        // A moving PV, as a plant would show it.
        host.Feed(loopNumber, "PV_In", wxAny(48.0 + 0.001 * static_cast<double>(steps % 1000)));
        const auto start = std::chrono::steady_clock::now();
        loop.ControlStep();
        const auto end = std::chrono::steady_clock::now();
        stepMicroseconds.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        benchmark::DoNotOptimize(loop.m_cvInt);
        ++steps;
    }
    state.counters["writes"] = static_cast<double>(host.writes);
    state.counters["step_p50_us"] = Percentile(stepMicroseconds, 0.5);
    state.counters["step_p99_us"] = Percentile(stepMicroseconds, 0.99);
    if (!std::isfinite(loop.m_cvInt) || host.writes < steps)
        state.SkipWithError("the loop stopped writing its output");
    if (learning && loop.m_learningUpdates[MainModel] < static_cast<std::uint32_t>(std::min<long>(steps, 65000)))
        state.SkipWithError("a step ran without its learning update");
}
BENCHMARK(ControlStepAllModels)->Arg(0)->Arg(1)->Apply(MedianAndP99);

// The joint learning step alone, with all seven models in its 140 slots.
void JointLearningStep(benchmark::State& state)
{
    IsolateUserFolders();
    static wxInitializer wx;
    wxSetAssertHandler(nullptr);

    BenchHost host;
    LoopProbe loop(2, &host, "Benchmark loop");
    loop.MPC.distenabled = true;
    loop.MPC.extenabled.fill(true);
    loop.SelectForLearning(MainModel);
    loop.BuildNetworkAndFactors();
    for (int kind = MainModel; kind <= DistModel; ++kind)
        for (int j = 0; j < laguerreOrder; ++j)
            loop.Model(static_cast<ModelKind>(kind)).mLk_Control(j, 0) = 0.01 * (kind + 1) / (j + 1);
    Matrix& P = loop.JointCovariance();
    for (int i = 0; i < P.Rows(); ++i)
        P(i, i) = ControllerMPC::startCovariance;
    loop.m_dPV = 0.01;
    for (auto _ : state)
    {
        loop.UpdateJointModels();
        benchmark::DoNotOptimize(P.Data());
    }
}
BENCHMARK(JointLearningStep)->Apply(MedianAndP99);

} // namespace
