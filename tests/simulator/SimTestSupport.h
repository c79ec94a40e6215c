#pragma once

#include "RecordedMessages.h"
#include "TempDir.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "core/MessageList.h"
#include "simulator/SimClock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A fresh "Simulation" folder for one test. The program log of the test
// process lies in a "Log" folder registered once before the first test (see
// LogEnvironment in simulator_environment_test.cpp).
class SimFolder
{
public:
    SimFolder()
    {
        FolderRegistry* folders = AppContext::Get()->GetFolders();
        folders->SetBase(wxFileName::DirName(wxString::FromUTF8(dir_.Path().string())));
        folders->AddFolder("Simulation", "");
    }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / ("Simulation/" + name); }
    std::filesystem::path Path() const { return dir_ / "Simulation"; }

private:
    TempDir dir_;
};

// The whole program log of this test process so far.
std::string ProcessLog();

// Drives the simulator thread one tick at a time: the thread waits in
// WaitTick until the test grants a tick, and Tick returns once the thread has
// finished that tick and waits again. Nothing sleeps.
class ManualSimClock : public SimClock
{
public:
    std::int64_t NowMs() override
    {
        std::lock_guard lock(mutex_);
        return now_;
    }

    bool WaitTick(const std::future<int>&, std::chrono::milliseconds period) override
    {
        std::unique_lock lock(mutex_);
        lastPeriod_ = period;
        ++waits_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return granted_ > 0 || stopping_; });
        if (stopping_)
            return true;
        --granted_;
        return false;
    }

    void StopRequested() override
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        changed_.notify_all();
    }

    // Moves time on by `advanceMs` and runs one tick to its end.
    void Tick(std::int64_t advanceMs)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waits_ > 0; });
        const std::uint64_t done = waits_ + 1;
        now_ += advanceMs;
        ++granted_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return waits_ >= done; });
    }

    void Ticks(int count, std::int64_t advanceMs)
    {
        for (int i = 0; i < count; ++i)
            Tick(advanceMs);
    }

    std::chrono::milliseconds LastPeriod()
    {
        std::lock_guard lock(mutex_);
        return lastPeriod_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t now_ = 1'000'000;
    std::uint64_t waits_ = 0;
    int granted_ = 0;
    bool stopping_ = false;
    std::chrono::milliseconds lastPeriod_{0};
};
