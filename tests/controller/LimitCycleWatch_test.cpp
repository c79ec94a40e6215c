// The watch over an output that swings between its limits: reported once
// per cycle, after it has lasted, never for an output that only sits on a
// limit or leaves it for good.
#include "controller/LimitCycleWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double intervalS = 0.25;

// Feeds `moves` outputs (internal units, limits 0 and 10) and returns the
// move numbers at which the watch reported.
std::vector<int> Reports(LimitCycleWatch& watch, int moves, double (*output)(int move), int first = 0)
{
    std::vector<int> at;
    for (int move = first; move < first + moves; ++move)
        if (watch.Step(output(move), 0.0, 10.0, intervalS))
            at.push_back(move);
    return at;
}

// Eight moves on each limit in turn: a reversal every two seconds.
double Swinging(int move)
{
    return (move / 8) % 2 == 0 ? 10.0 : 0.0;
}

} // namespace

TEST(LimitCycleWatch, ASwingBetweenTheLimitsIsReportedOnceAfterItHasLasted)
{
    LimitCycleWatch watch;
    const auto at = Reports(watch, 400, &Swinging); // 100 s
    ASSERT_EQ(at.size(), 1u);
    // The first reversal comes at move 8; 30 s later is move 128.
    EXPECT_EQ(at[0], 8 + static_cast<int>(LimitCycleWatch::reportAfterS / intervalS));
    EXPECT_GE(watch.CyclingS(), LimitCycleWatch::reportAfterS);
}

TEST(LimitCycleWatch, AnOutputOnOneLimitOrBetweenThemIsNoCycle)
{
    LimitCycleWatch onLimit;
    EXPECT_TRUE(Reports(onLimit, 400, [](int) { return 10.0; }).empty());
    LimitCycleWatch inside;
    EXPECT_TRUE(Reports(inside, 400, [](int move) { return move % 2 == 0 ? 9.9 : 0.1; }).empty());
}

TEST(LimitCycleWatch, ACycleThatEndedIsReportedAgainWhenItReturns)
{
    LimitCycleWatch watch;
    EXPECT_EQ(Reports(watch, 200, &Swinging).size(), 1u);
    // Calm for longer than a cycle takes to end, then swinging again.
    EXPECT_TRUE(Reports(watch, 160, [](int) { return 5.0; }).empty());
    EXPECT_EQ(Reports(watch, 200, &Swinging).size(), 1u);
    // A new start of control forgets the cycle at once.
    watch.Reset();
    EXPECT_EQ(watch.CyclingS(), 0.0);
}
