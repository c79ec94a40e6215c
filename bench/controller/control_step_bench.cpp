// One control step of a loop in QVL control with all seven models enabled:
// the input read from a real value store, the scaling, the prediction and
// state advance of every model, the free responses and the move with its
// output write. With the argument 1 every step also runs the joint learning
// update of all seven models (140 slots), as a learning window does.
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

#include <cmath>
#include <map>
#include <memory>

namespace {

class SilentPrompter final : public Prompter
{
public:
    void ShowMessage(const wxString&, const wxString&, PromptIcon) override {}
    bool AskYesNo(const wxString&, const wxString&) override { return false; }
    void QueueMessage(const wxString&, const wxString&, PromptIcon) override {}
    void QueueQuestion(const wxString&, const wxString&, std::function<void(bool)>) override {}
};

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
        loop.MPC.modelnumberforlearning = MainModel;
        Matrix& P = loop.JointCovariance();
        for (int i = 0; i < P.Rows(); ++i)
            P(i, i) = ControllerMPC::startCovariance;
    }

    long steps = 0;
    for (auto _ : state)
    {
        // A moving PV, as a plant would show it.
        host.Feed(loopNumber, "PV_In", wxAny(48.0 + 0.001 * static_cast<double>(steps % 1000)));
        loop.ControlStep();
        if (learning)
            loop.UpdateJointModels();
        benchmark::DoNotOptimize(loop.m_cvInt);
        ++steps;
    }
    state.counters["writes"] = static_cast<double>(host.writes);
    if (!std::isfinite(loop.m_cvInt) || host.writes < steps)
        state.SkipWithError("the loop stopped writing its output");
}
BENCHMARK(ControlStepAllModels)->Arg(0)->Arg(1)->Apply(MedianAndP99);

} // namespace
