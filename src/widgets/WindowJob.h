#pragma once

#include <wx/app.h>

#include <memory>
#include <thread>
#include <utility>

// One slow job of a window (a network search, a connection test) at a time,
// run on a thread of its own so the GUI thread never waits for it. The result
// is handed to `done` on the GUI thread, unless the window went first: the
// job object is a member of the window, and its token dies with it.
//
// The destructor joins a job still running. The jobs given here end on their
// own (every network call has its timeout), and the thread touches nothing of
// the window, so the join is the only wait, and only when a window is closed
// in the middle of a job.
class WindowJob
{
public:
    WindowJob() = default;
    ~WindowJob()
    {
        alive_.reset();
        if (thread_.joinable())
            thread_.join();
    }
    WindowJob(const WindowJob&) = delete;
    WindowJob& operator=(const WindowJob&) = delete;

    // Whether a job runs or its result has not been handed over yet.
    bool IsRunning() const { return running_; }

    // GUI thread only. Runs `work()` on the job's thread and then `done(result)`
    // on the GUI thread; false, and nothing started, while a job runs.
    template <class Work, class Done>
    bool Start(Work work, Done done)
    {
        if (running_)
            return false;
        if (thread_.joinable())
            thread_.join(); // finished: its result was handed over
        running_ = true;
        std::weak_ptr<int> alive = alive_;
        thread_ = std::thread([this, alive, work = std::move(work), done = std::move(done)]() mutable {
            auto result = std::make_shared<decltype(work())>(work());
            wxTheApp->CallAfter([this, alive, done, result] {
                // Tested on the GUI thread, the only one that destroys the window.
                if (!alive.lock())
                    return;
                running_ = false;
                done(std::move(*result));
            });
        });
        return true;
    }

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::thread thread_;
    bool running_ = false; // GUI thread only
};
