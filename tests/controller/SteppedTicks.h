#pragma once

#include "controller/TickSource.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

// Simulated time for control threads. A thread that waits is parked with
// its deadline; the test moves time on, and every parked thread whose
// deadline is reached runs one tick, in deadline order, before time moves
// further. Nothing sleeps: each step waits until the released threads have
// finished their tick and parked again.
class SteppedTicks final : public TickSource
{
public:
    using Ms = std::chrono::milliseconds;

    TimePoint Now() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return TimePoint(Ms(nowMs_));
    }

    bool WaitForStop(std::future<int>& stop, Ms wait) override
    {
        const auto id = std::this_thread::get_id();
        std::unique_lock<std::mutex> lock(mutex_);
        running_.erase(id);
        lastWait_ = wait;
        parked_[id] = nowMs_ + wait.count();
        changed_.notify_all();
        const auto stopped = [&stop] { return stop.wait_for(Ms(0)) == std::future_status::ready; };
        wake_.wait(lock, [&] { return running_.count(id) > 0 || stopped(); });
        if (stopped())
        {
            running_.erase(id);
            parked_.erase(id);
            changed_.notify_all();
            return true;
        }
        return false;
    }

    void StopSignalled() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    }

    // Waits until `count` threads are parked and none is in a tick.
    void WaitUntilParked(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return parked_.size() >= count && running_.empty(); });
    }

    // Moves time to `targetMs`, letting every thread tick at each of its
    // deadlines on the way.
    void AdvanceTo(std::int64_t targetMs)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;)
        {
            changed_.wait(lock, [&] { return running_.empty(); });
            std::int64_t next = targetMs + 1;
            for (const auto& [id, deadline] : parked_)
                next = std::min(next, deadline);
            if (next > targetMs)
                break;
            nowMs_ = std::max(nowMs_, next);
            for (auto it = parked_.begin(); it != parked_.end();)
            {
                if (it->second <= nowMs_)
                {
                    running_.insert(it->first);
                    it = parked_.erase(it);
                }
                else
                    ++it;
            }
            wake_.notify_all();
        }
        nowMs_ = std::max(nowMs_, targetMs);
    }
    void AdvanceBy(Ms step) { AdvanceTo(NowMs() + step.count()); }

    // Time passes without any thread waking, as for a thread held up by the
    // system; the threads tick late at the next AdvanceTo.
    void Jump(Ms step)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        nowMs_ += step.count();
    }

    std::int64_t NowMs()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return nowMs_;
    }
    std::size_t Parked()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return parked_.size();
    }
    // The wait that the last tick asked for.
    Ms LastWait()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastWait_;
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;    // parked threads wait here
    std::condition_variable changed_; // the test waits here
    std::int64_t nowMs_ = 1'000'000;  // away from the clock's epoch
    std::map<std::thread::id, std::int64_t> parked_;
    std::set<std::thread::id> running_;
    Ms lastWait_{0};
};
