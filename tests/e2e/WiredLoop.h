#pragma once

#include "LoopProbe.h"
#include "ScriptedPrompter.h"
#include "SteppedTicks.h"
#include "TestTuning.h"

#include "connectivity/SignalTree.h"
#include "controller/LoopHost.h"
#include "core/AppContext.h"
#include "core/Filter.h"
#include "core/FolderRegistry.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The application side of a loop: the real value store and the real signal
// tree, whose SetTagValue is the loop's output write and whose output group
// says whether that write reaches the plant.
class TreeLoopHost final : public LoopHost
{
public:
    TreeLoopHost(Filter& store, SignalTree& tree) : store_(store), tree_(tree) {}
    Filter* GetFilter() override { return &store_; }
    bool SetTagValue(const wxAny& value, int loop, const wxString& role) override
    {
        return tree_.SetTagValue(value, loop, role);
    }
    OutputReach GetOutputReach(int loop, const wxString& role) override { return tree_.GetOutputReach(loop, role); }
    void WithdrawTagValue(int loop, const wxString& role) override { tree_.WithdrawTagValue(loop, role); }
    unsigned GetConnectionCount(int loop) override { return tree_.GetConnectionCount(loop); }
    void QueueScriptEvent(ControllerMPC*) override {}
    Prompter& GetPrompter() override { return prompter_; }

private:
    Filter& store_;
    SignalTree& tree_;
    ScriptedPrompter prompter_;
};

// A loop on its control thread over the wired groups of `Wired`: it reads its
// plant through the input group's worker and the value store and writes its
// output through the signal tree and the output group's worker. The loop, the
// workers, the store and the plant share one simulated time, moved on 100 ms
// at a time.
template <class Wired>
class WiredLoop : public Wired
{
protected:
    using Ms = typename Wired::Ms;
    using Wired::loopNumber;
    using Wired::scanRateMs;

    ~WiredLoop() override { loop_.reset(); }

    // Starts the loop once the derived fixture has wired its plant.
    void StartLoop(bool simulationMode)
    {
        AppContext::Get()->GetFolders()->AddFolder("Models", "");
        loop_ = std::make_unique<LoopProbe>(loopNumber, &host_, "Loop over the wire", ticks_);
        loop_->m_simulationMode = simulationMode;
        GiveTestTuning(*loop_); // the tuning these runs were measured with
        loop_->Start();
        ticks_.WaitUntilParked(1);
    }

    // `seconds` of plant time: every 100 ms a plant step, one scan of both
    // groups, the hand-over of the readings to the store and its filtering
    // pass, then the loop's ticks up to the same instant. Keeps the lowest
    // and highest PV seen.
    void Run(double seconds)
    {
        const long scans = std::lround(seconds * 1000.0 / scanRateMs);
        for (long i = 0; i < scans; ++i)
        {
            this->Scan();
            ticks_.AdvanceBy(Ms(scanRateMs));
            lowest_ = std::min(lowest_, this->PlantPv());
            highest_ = std::max(highest_, this->PlantPv());
        }
    }

    // Plant time while the group workers are stuck on a server that went:
    // no scans, so the store keeps the last readings and the loop ticks on.
    void RunWithoutScans(double seconds)
    {
        const long steps = std::lround(seconds * 1000.0 / scanRateMs);
        for (long i = 0; i < steps; ++i)
        {
            this->StepPlant();
            this->storeClock_.Advance(Ms(scanRateMs));
            this->store_.RunFilterPass();
            ticks_.AdvanceBy(Ms(scanRateMs));
        }
    }
    // The loop's output as the signal tree holds it for the output worker;
    // NaN while it holds none (nothing stored on the present connection).
    double TreeOutput()
    {
        const wxAny value = this->tree_.GetTagValue("LP1_Out", "CV_Out");
        double number = NAN;
        return value.IsNull() || !value.GetAs(&number) ? NAN : number;
    }

    struct Response
    {
        double settledS;  // from the change until PV stays within the band; -1 never
        double overshoot; // beyond the target, in the direction of the change
    };
    Response Watch(double target, bool up, double band, double maxSeconds)
    {
        lowest_ = highest_ = this->PlantPv();
        double settled = -1.0;
        for (double t = 1.0; t <= maxSeconds; t += 1.0)
        {
            Run(1.0);
            if (std::fabs(this->PlantPv() - target) > band)
                settled = -1.0;
            else if (settled < 0.0)
                settled = t;
        }
        return {settled, std::max(0.0, up ? highest_ - target : target - lowest_)};
    }

    SteppedTicks ticks_;
    TreeLoopHost host_{this->store_, this->tree_};
    std::unique_ptr<LoopProbe> loop_; // its state open to the test
    double lowest_ = 0.0;
    double highest_ = 0.0;
};
