#pragma once

#include "core/Clock.h"

#include <chrono>
#include <cstddef>
#include <set>

class ControllerMPC;
class ScriptingBase;

// The loops a script sees: the "QVL" loops of its diagram, by number.
class ScriptLoops
{
public:
    virtual ~ScriptLoops() = default;
    virtual std::size_t CountQvlLoops() const = 0;
    // The highest number of a "QVL" loop; 0 without any.
    virtual int HighestQvlNumber() const = 0;
    // The first "QVL" loop with this number; null when none.
    virtual ControllerMPC* FindQvlLoop(int number) const = 0;
};

// What the runner remembers of one loop's script between runs; the loop's
// block keeps it.
struct LoopScriptState
{
    // Loops whose values this script has overridden since it last failed.
    std::set<int> overriddenLoops;
    // Whether the last run failed, when a failure was last written out and
    // how many failed runs went unreported since.
    bool failing = false;
    Clock::TimePoint lastFailureReported{};
    int unreportedFailures = 0;
    // The engine stopped the last run for overrunning its time limit: the
    // script is not run again until its text changes, since every run would
    // hold the GUI thread for the whole limit again.
    bool stoppedByTimeLimit = false;
};

// Runs one loop's script once, on the GUI thread: keeps the loop's compiled
// script in step with its text, hands the script the values of every "QVL"
// loop of the diagram, carries out the command it asks for and writes back
// what it changed.
//
// Arrays hold element k for loop number k, sized by the highest loop number
// plus one, so every loop finds its own values at its own number. A run that
// fails clears the overrides the script had set: values frozen by a broken
// script must not keep driving control. A script failing every period is
// reported when it starts failing and then once a minute, not once a run. A
// script the engine stopped at its time limit is reported once and then left
// alone until its text changes.
class LoopScriptRunner
{
public:
    explicit LoopScriptRunner(const Clock& clock = SteadyClock()) : clock_(clock) {}

    void Run(ScriptingBase* engine, ControllerMPC& loop, const ScriptLoops& loops, LoopScriptState& state) const;

    // A change smaller than this is no change (values cross the engines as doubles).
    static constexpr double writeBackThreshold = 1e-9;
    static constexpr std::chrono::seconds failureReportInterval{60};

private:
    void ReportFailure(const ScriptingBase& engine, const ControllerMPC& loop, LoopScriptState& state) const;
    static void ReportStop(const ScriptingBase& engine, const ControllerMPC& loop, LoopScriptState& state);

    const Clock& clock_;
};
