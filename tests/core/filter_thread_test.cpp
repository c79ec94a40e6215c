// The filtering thread against the threads that share the store and its tags
// in the running program: input workers (try-lock writes), the GUI thread
// (registration, group stops, views) and loop threads (reads). Built with the
// tsan preset this is the store's data-race check.
#include "core/Filter.h"
#include "core/TagData.h"

#include "ManualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
constexpr int kLoops = 3;
const char* const kRoles[] = {"PV_In", "SP_In", "CV_In", "Ext1_In", "WD_In"};

// Waits for a condition that other threads bring about; the bound only keeps
// a broken build from hanging.
template <class Condition>
bool Eventually(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

struct LoopSignals
{
    int loop;
    std::vector<std::unique_ptr<TagData>> tags;
};
}

TEST(FilterThread, PublishesDueSamplesOnItsOwn)
{
    ManualClock clock;
    TagData tag("PV_In", "", "", 5, 1, 0, 100, 0, 100, true, TagData::MovingAverageFilter);
    Filter store(clock);
    const auto read = [&](double reading) {
        {
            std::lock_guard lock(tag.mutex);
            tag.value = reading;
            ++tag.count;
        }
        store.Register(1, &tag);
    };
    // The first sample is due at 250 ms: taken by the thread or by this
    // pass, whichever comes first, never by both.
    read(2.0);
    clock.Advance(250ms);
    store.RunFilterPass();
    read(4.0);
    clock.Advance(250ms);
    EXPECT_TRUE(Eventually([&] {
        std::lock_guard lock(tag.mutex);
        return tag.changed;
    }));
    std::lock_guard lock(tag.mutex);
    wxString text;
    tag.value.GetAs(&text);
    EXPECT_EQ(text, "3.00000000000000") << "the average of the two readings";
}

TEST(FilterThread, StopsWhenTheStoreGoes)
{
    // The destructor sets the stop signal and joins; it must not wait for
    // anything else, also with entries still registered.
    TagData tag("PV_In", "", "", 5, 1);
    auto store = std::make_unique<Filter>();
    store->Register(1, &tag);
    store.reset();
    SUCCEED();
}

TEST(FilterThread, RunsAgainstWritersReadersAndRegistration)
{
    ManualClock clock;
    std::vector<LoopSignals> loops;
    for (int loop = 1; loop <= kLoops; ++loop)
    {
        LoopSignals signals{loop, {}};
        for (const char* role : kRoles)
        {
            const bool lag = signals.tags.size() % 2 == 1;
            signals.tags.push_back(std::make_unique<TagData>(
                role, "", "", 5, 1, 0, 100, 0, 100, true,
                lag ? TagData::FirstOrderLagFilter : TagData::MovingAverageFilter, 3, 0.25, 0.5, "%"));
        }
        loops.push_back(std::move(signals));
    }

    Filter store(clock);
    std::atomic<bool> done{false};
    std::atomic<int> published{0};
    std::vector<std::thread> threads;

    // Input workers, one per loop's group: try-lock, skip a busy tag, and
    // count the values the filtering thread published since the last read.
    for (auto& signals : loops)
        threads.emplace_back([&signals, &done, &published] {
            for (int cycle = 0; !done; ++cycle)
                for (auto& tag : signals.tags)
                {
                    std::unique_lock lock(tag->mutex, std::try_to_lock);
                    if (!lock.owns_lock())
                        continue;
                    if (tag->changed)
                    {
                        tag->changed = false;
                        ++published;
                    }
                    tag->value = static_cast<double>(cycle % 50);
                    tag->quality = 100;
                    tag->timestamp = wxDateTime(static_cast<time_t>(cycle));
                    ++tag->count;
                    lock.unlock();
                    std::this_thread::yield();
                }
        });

    // The GUI thread: read-done registrations, tag edits, a group stop now
    // and then, and the views' reads.
    threads.emplace_back([&] {
        for (int cycle = 0; !done; ++cycle)
        {
            for (auto& signals : loops)
                for (auto& tag : signals.tags)
                    store.Register(signals.loop, tag.get());
            auto& edited = *loops[cycle % kLoops].tags[cycle % 5];
            {
                std::lock_guard lock(edited.mutex);
                edited.window = 2 + cycle % 4;
                edited.sampleinterval = cycle % 7 == 0 ? 0.5 : 0.25;
            }
            if (cycle % 97 == 0)
                store.RemoveLoop(1 + cycle % kLoops);
            wxString units;
            store.GetValue(2, "PV_In", true, &units, nullptr);
            store.FindTag(3, "CV_In");
            std::this_thread::yield();
        }
    });

    // Loop control threads reading their inputs.
    for (int loop = 1; loop <= kLoops; ++loop)
        threads.emplace_back([&store, &done, loop] {
            while (!done)
                for (const char* role : kRoles)
                {
                    wxString units;
                    wxString description;
                    store.GetValue(loop, role, true, &units, &description);
                    store.GetValue(loop, role, false);
                    std::this_thread::yield();
                }
        });

    // Time passes for the store's timers while the others run.
    threads.emplace_back([&clock, &done] {
        while (!done)
        {
            clock.Advance(5ms);
            std::this_thread::yield();
        }
    });

    const bool filteringRan = Eventually([&] { return published >= 50; });
    done = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_TRUE(filteringRan) << "published " << published.load();
}
