#pragma once

#include "scripting/ScriptBudget.h"

#include <condition_variable>
#include <cstdint>
#include <future>
#include <mutex>
#include <thread>

// Stops a Python run that overruns its budget: a thread watches the armed run
// and, once the budget is spent, asks the interpreter through a pending call
// to raise an error in it. The pending call does nothing when the run it was
// meant for has already ended.
class PythonWatchdog
{
public:
    explicit PythonWatchdog(ScriptBudget budget);
    ~PythonWatchdog();
    PythonWatchdog(const PythonWatchdog&) = delete;
    PythonWatchdog& operator=(const PythonWatchdog&) = delete;

    // Both on the thread that runs the scripts, with the interpreter lock held.
    void Arm();
    void Disarm();
    // Whether the armed run's budget is spent; false when none is armed.
    bool BudgetSpent();
    const ScriptBudget& Budget() const { return budget; }

private:
    void Watch();
    bool StopRequested() const;

    const ScriptBudget budget;
    std::mutex mutex;
    std::condition_variable wake;
    uint64_t armedRun = 0;
    ScriptBudget::Clock::time_point deadline;
    std::promise<void> stopSignal;
    std::shared_future<void> stopped;
    std::thread thread;
};
