// A window's slow job: its answer reaches the GUI thread, one job runs at a
// time, and an answer for a window that went is dropped.
#include "WindowShots.h"

#include "widgets/WindowJob.h"

#include <wx/thread.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace {

// Handles queued calls until `done` holds, at most 10 s.
template <class Done>
bool HandleQueuedCallsUntil(Done done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

} // namespace

TEST(WindowJob, TheAnswerReachesTheGuiThreadAndOneJobRunsAtATime)
{
    WindowJob job;
    std::promise<void> release;
    std::optional<int> answer;
    bool onGuiThread = false;
    ASSERT_TRUE(job.Start([gate = release.get_future().share()] { gate.wait(); return 42; },
                          [&](int result) {
                              answer = result;
                              onGuiThread = wxIsMainThread();
                          }));
    EXPECT_TRUE(job.IsRunning());
    EXPECT_FALSE(job.Start([] { return 0; }, [](int) { ADD_FAILURE() << "a second job ran"; }));
    release.set_value();
    ASSERT_TRUE(HandleQueuedCallsUntil([&] { return !job.IsRunning(); }));
    EXPECT_EQ(answer, 42);
    EXPECT_TRUE(onGuiThread);

    EXPECT_TRUE(job.Start([] { return 7; }, [&](int result) { answer = result; })) << "free again";
    ASSERT_TRUE(HandleQueuedCallsUntil([&] { return !job.IsRunning(); }));
    EXPECT_EQ(answer, 7);
}

TEST(WindowJob, AnAnswerForAJobThatWentIsDropped)
{
    bool answered = false;
    {
        WindowJob job;
        job.Start([] { return 1; }, [&](int) { answered = true; });
    } // joined here; its answer is still queued
    wxTheApp->ProcessPendingEvents();
    Settle();
    EXPECT_FALSE(answered);
}
