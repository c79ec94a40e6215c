/*
 * Drives a PowerRequest through modes and states and counts how often it takes or drops the
 * system's hold on sleep. The request owns a counting inhibitor that writes to counters kept
 * outside it. Taking happens on the change to held and dropping on the change back, so repeated
 * calls must leave the counts alone.
 */
#include "core/PowerRequest.h"

#include "platform/SleepInhibitor.h"

#include <gtest/gtest.h>

namespace
{
// Stands in for logind, which a test machine may not have; counts what the
// request asks of the system.
struct CountingInhibitor : SleepInhibitor
{
    int* takes;
    int* drops;
    bool grant;
    CountingInhibitor(int* t, int* d, bool g) : takes(t), drops(d), grant(g) {}
    bool Take() override
    {
        ++*takes;
        return grant;
    }
    void Drop() override { ++*drops; }
};

struct Request
{
    // The counters stand before request, so they still exist while it is destroyed and its
    // inhibitor can write to them.
    int takes = 0;
    int drops = 0;
    PowerRequest request;
    explicit Request(int mode, bool grant = true)
        : request(mode, std::make_unique<CountingInhibitor>(&takes, &drops, grant))
    {
    }
};
}

TEST(PowerRequest, TheModeAndStateDecideTheHold)
{
    struct Case
    {
        int mode;
        int state;
        bool held;
    };
    // Mode 0 holds in neither state, 1 in state 1, 2 in states 1 and 2, and 3 in any state, even
    // 0. The unknown modes 5 and -1 take nothing.
    const Case cases[] = {
        {0, 1, false}, {0, 2, false}, {1, 1, true}, {1, 2, false}, {2, 1, true},
        {2, 2, true},  {3, 1, true},  {3, 2, true}, {5, 1, false}, {-1, 2, false},
    };
    for (const Case& c : cases) {
        Request r(c.mode);
        r.request.SetState(c.state);
        EXPECT_EQ(r.request.IsAcquired(), c.held) << "mode " << c.mode << " state " << c.state;
        EXPECT_EQ(r.takes, c.held ? 1 : 0) << "mode " << c.mode << " state " << c.state;
        r.request.SetState(0);
        EXPECT_EQ(r.request.IsAcquired(), c.mode == 3) << "mode " << c.mode << " after disconnect";
    }
}

TEST(PowerRequest, TheSameStateOrModeTwiceDoesNothing)
{
    Request r(2);
    r.request.SetState(1);
    r.request.SetState(1);
    EXPECT_EQ(r.takes, 1);
    r.request.SetState(2);
    EXPECT_EQ(r.takes, 1) << "already held";

    r.request.SetMode(0);
    EXPECT_EQ(r.drops, 1);
    r.request.SetMode(0);
    EXPECT_EQ(r.drops, 1);
    EXPECT_EQ(r.request.GetMode(), 0);
}

TEST(PowerRequest, AnUnknownModeLeavesAHeldRequestAlone)
{
    Request r(3);
    r.request.Acquire();
    r.request.SetMode(5);
    r.request.SetState(1);
    // With mode 2 this state would drop the hold; mode 5 decides nothing, so the earlier Acquire
    // stands.
    r.request.SetState(0);
    EXPECT_TRUE(r.request.IsAcquired());
    EXPECT_EQ(r.takes, 1);
    EXPECT_EQ(r.drops, 0);
}

TEST(PowerRequest, ARefusedHoldStillCountsAsHeldSoTheReleaseFollows)
{
    // false makes Take() report a refusal. The request still counts as held, so the second Acquire
    // asks no more and one Drop follows.
    Request r(3, false);
    r.request.Acquire();
    EXPECT_TRUE(r.request.IsAcquired());
    r.request.Acquire();
    EXPECT_EQ(r.takes, 1);
    r.request.Release();
    r.request.Release();
    EXPECT_FALSE(r.request.IsAcquired());
    EXPECT_EQ(r.drops, 1);
}
