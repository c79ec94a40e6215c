#include "scripting/PythonWatchdog.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <atomic>
#include <string>

namespace
{
// How often an armed watchdog looks at the clock.
constexpr std::chrono::milliseconds kTick{10};

// The run under way and the error it gets when stopped. Written on the
// script thread by Arm and Disarm, read there by the pending call.
std::atomic<uint64_t> activeRun{0};
std::atomic<uint64_t> lastRun{0};
std::string stopText;

int StopOverdueRun(void* run)
{
    if (activeRun.load() != reinterpret_cast<uintptr_t>(run))
        return 0;
    PyErr_SetString(PyExc_TimeoutError, stopText.c_str());
    return -1;
}
}

PythonWatchdog::PythonWatchdog(ScriptBudget runBudget)
    : budget(std::move(runBudget)), stopped(stopSignal.get_future().share()), thread([this] { Watch(); })
{
}

PythonWatchdog::~PythonWatchdog()
{
    {
        std::lock_guard lock(mutex);
        stopSignal.set_value();
    }
    wake.notify_all();
    thread.join();
}

void PythonWatchdog::Arm()
{
    const uint64_t run = ++lastRun;
    stopText = budget.StoppedText().utf8_str().data();
    activeRun = run;
    {
        std::lock_guard lock(mutex);
        armedRun = run;
        deadline = budget.now() + budget.limit;
    }
    wake.notify_all();
}

void PythonWatchdog::Disarm()
{
    activeRun = 0;
    std::lock_guard lock(mutex);
    armedRun = 0;
}

bool PythonWatchdog::BudgetSpent()
{
    std::lock_guard lock(mutex);
    return armedRun != 0 && budget.now() >= deadline;
}

bool PythonWatchdog::StopRequested() const
{
    return stopped.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void PythonWatchdog::Watch()
{
    std::unique_lock lock(mutex);
    while (!StopRequested())
    {
        if (armedRun == 0)
        {
            wake.wait(lock);
            continue;
        }
        const uint64_t run = armedRun;
        if (budget.now() >= deadline)
        {
            // Repeated every tick while the run goes on, in case the script
            // caught the error.
            lock.unlock();
            // The script thread looks at calls queued by another thread only
            // when it takes the interpreter lock back, so take it from there
            // for a moment; the script thread gives it up within the switch
            // interval.
            const PyGILState_STATE interpreterLock = PyGILState_Ensure();
            Py_AddPendingCall(StopOverdueRun, reinterpret_cast<void*>(static_cast<uintptr_t>(run)));
            PyGILState_Release(interpreterLock);
            lock.lock();
        }
        wake.wait_for(lock, kTick, [&] { return armedRun != run || StopRequested(); });
    }
}
