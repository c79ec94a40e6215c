#pragma once

#include "ManualClock.h"
#include "connectivity/CycleWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// Group workers on a manual clock. A worker that waits is parked with its
// deadline; the test moves the clock on, and every parked worker whose
// deadline is reached runs one cycle, in deadline order, before the clock
// moves further. Each step waits until the released workers have finished
// their cycle and parked again, bounded by a generous limit for cycles that
// do real network I/O.
class SteppedCycles final : public CycleWait
{
public:
    using Ms = std::chrono::milliseconds;

    explicit SteppedCycles(ManualClock& clock) : clock_(clock) {}

    bool Until(std::future<int>& stop, Clock::TimePoint deadline) override
    {
        const auto id = std::this_thread::get_id();
        std::unique_lock lock(mutex_);
        running_.erase(id);
        parked_[id] = deadline;
        waits_.push_back(std::chrono::duration_cast<Ms>(deadline - clock_.Now()));
        changed_.notify_all();
        const auto stopped = [&stop] { return stop.wait_for(Ms(0)) == std::future_status::ready; };
        // A stop signal set without StopSignalled (a group record's own
        // destructor) is seen within a few milliseconds all the same.
        while (!wake_.wait_for(lock, Ms(10), [&] { return running_.count(id) > 0 || stopped(); }))
        {
        }
        if (running_.count(id) > 0)
            return false;
        parked_.erase(id);
        changed_.notify_all();
        return true;
    }

    void StopSignalled() override
    {
        {
            std::lock_guard lock(mutex_);
            running_.clear();
            wake_.notify_all();
            changed_.notify_all(); // a step waiting for a stopped worker's cycle is done
        }
        if (onStop)
            onStop();
    }

    // Runs when an owner has just set a worker's stop signal (on the owner's
    // thread, before it joins), e.g. to let a server that holds the worker
    // answer only now.
    std::function<void()> onStop;

    // Waits until `count` workers are parked and none is in a cycle.
    void WaitUntilParked(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, Limit, [&] { return parked_.size() >= count && running_.empty(); }))
            ADD_FAILURE() << "workers did not park: " << parked_.size() << " of " << count;
    }

    // Moves the clock on by `step`, letting every worker run a cycle at each
    // of its deadlines on the way.
    void Advance(Ms step)
    {
        const Clock::TimePoint target = clock_.Now() + step;
        std::unique_lock lock(mutex_);
        for (;;)
        {
            if (!changed_.wait_for(lock, Limit, [&] { return running_.empty(); }))
            {
                ADD_FAILURE() << "a worker did not finish its cycle";
                return;
            }
            Clock::TimePoint next = Clock::TimePoint::max();
            for (const auto& [id, deadline] : parked_)
                next = std::min(next, deadline);
            if (next > target)
                break;
            if (next > clock_.Now())
                clock_.Advance(next - clock_.Now());
            for (auto it = parked_.begin(); it != parked_.end();)
            {
                if (it->second <= clock_.Now())
                {
                    running_.insert(it->first);
                    it = parked_.erase(it);
                }
                else
                    ++it;
            }
            wake_.notify_all();
        }
        if (target > clock_.Now())
            clock_.Advance(target - clock_.Now());
    }

    // Every wait the workers asked for, in order.
    std::vector<Ms> Waits()
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }

private:
    static constexpr auto Limit = std::chrono::seconds(60);

    ManualClock& clock_;
    std::mutex mutex_;
    std::condition_variable wake_;    // parked workers wait here
    std::condition_variable changed_; // the test waits here
    std::map<std::thread::id, Clock::TimePoint> parked_;
    std::set<std::thread::id> running_;
    std::vector<Ms> waits_;
};
