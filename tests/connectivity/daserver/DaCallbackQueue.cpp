/*
 * Runs queued deliveries one at a time, in arrival order, on a thread of its own. Push, Cancel,
 * Pause and Stop change the shared state under mutex_ and signal changed_, which wakes both the
 * worker in Run and callers of WaitIdle. While paused, entries stay queued and can still be
 * cancelled, and the queue counts as idle once no delivery is running. Stop drops what is pending
 * but lets a running delivery finish.
 */
#include "DaTestState.h"

#include <algorithm>
#include <chrono>

DaCallbackQueue::DaCallbackQueue() : thread_([this] { Run(); }) {}

DaCallbackQueue::~DaCallbackQueue()
{
    Stop();
}

void DaCallbackQueue::Push(DWORD id, std::function<void()> delivery)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return;
    pending_.emplace_back(id, std::move(delivery));
    changed_.notify_all();
}

bool DaCallbackQueue::Cancel(DWORD id)
{
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(pending_.begin(), pending_.end(), [&](const auto& entry) { return entry.first == id; });
    if (found == pending_.end())
        return false;
    pending_.erase(found);
    changed_.notify_all();
    return true;
}

void DaCallbackQueue::Pause(bool paused)
{
    std::lock_guard lock(mutex_);
    paused_ = paused;
    changed_.notify_all();
}

bool DaCallbackQueue::WaitIdle(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return stopping_ || ((pending_.empty() || paused_) && !running_); });
}

void DaCallbackQueue::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        pending_.clear();
        changed_.notify_all();
    }
    // A delivery may itself stop the queue; a thread joining itself would fail, so it only leaves
    // stopping_ set and Run returns afterwards.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void DaCallbackQueue::Run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || (!paused_ && !pending_.empty()); });
        if (stopping_)
            return;
        std::function<void()> delivery = std::move(pending_.front().second);
        pending_.pop_front();
        running_ = true;
        lock.unlock();
        delivery();
        // Captured objects are destroyed while the mutex is free, so their destructors may call
        // this queue, and before running_ clears, so WaitIdle also covers their release.
        delivery = nullptr;
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}
