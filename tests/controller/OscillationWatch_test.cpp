// The watch over PV and output that swing without dying away: reported once
// per oscillation, after it has lasted, inside the output limits or not;
// never for swings that die away, for noise below the least swing, or for a
// PV that follows the setpoint.
#include "controller/OscillationWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double intervalS = 0.25;
constexpr double leastSwing = 2.0;

// A sine of period 10 s whose amplitude grows (or shrinks) by `perCycle`
// each cycle; the output swings opposite to the PV, as a loop's does.
struct Signals
{
    double pv;
    double output;
};
std::function<Signals(int)> Swinging(double amplitude, double perCycle)
{
    return [=](int move) {
        const double t = move * intervalS;
        const double a = amplitude * std::pow(perCycle, t / 10.0);
        const double s = a * std::sin(2.0 * M_PI * t / 10.0);
        return Signals{50.0 + s, 40.0 - 2.0 * s};
    };
}

// Feeds `moves` moves and returns the move numbers at which the watch
// reported; `setpointMovedAt` marks the moves with a setpoint change.
std::vector<int> Reports(OscillationWatch& watch, int moves, const std::function<Signals(int)>& signals,
                         const std::function<bool(int)>& setpointMovedAt = [](int) { return false; })
{
    std::vector<int> at;
    for (int move = 0; move < moves; ++move)
    {
        const Signals s = signals(move);
        if (watch.Step(s.pv, s.output, leastSwing, leastSwing, setpointMovedAt(move), intervalS))
        {
            // Told: the loop marks it.
            at.push_back(move);
            watch.MarkReported();
        }
    }
    return at;
}

} // namespace

TEST(OscillationWatch, SwingsThatDoNotDieAwayAreReportedOnceAfterTheyHaveLasted)
{
    struct Case
    {
        const char* what;
        double amplitude;
        double perCycle;
        bool reported;
    };
    for (const Case& c : {
             Case{"sustained", 10.0, 1.0, true},
             Case{"growing", 5.0, 1.2, true},
             Case{"slowly dying (0.8 a cycle)", 30.0, 0.8, true},
             Case{"dying as a damped loop's (0.3 a cycle)", 30.0, 0.3, false},
             Case{"noise below the least swing", 0.9, 1.0, false},
         })
    {
        OscillationWatch watch;
        const auto at = Reports(watch, 1200, Swinging(c.amplitude, c.perCycle)); // 300 s
        EXPECT_EQ(at.size(), c.reported ? 1u : 0u) << c.what;
        if (!at.empty())
        {
            EXPECT_GE(at[0] * intervalS, OscillationWatch::reportAfterS) << c.what;
            EXPECT_LE(at[0] * intervalS, 60.0) << c.what;
        }
    }
}

TEST(OscillationWatch, AnOscillationThatEndedIsReportedAgainWhenItReturns)
{
    OscillationWatch watch;
    EXPECT_EQ(Reports(watch, 400, Swinging(10.0, 1.0)).size(), 1u);
    // Calm for longer than an oscillation takes to end, then swinging again.
    EXPECT_TRUE(Reports(watch, 280, [](int) { return Signals{50.0, 40.0}; }).empty());
    EXPECT_FALSE(watch.Oscillating());
    EXPECT_FALSE(watch.Reported());
    EXPECT_EQ(Reports(watch, 400, Swinging(10.0, 1.0)).size(), 1u);
    // A new start of control forgets it at once.
    watch.Reset();
    EXPECT_FALSE(watch.Oscillating());
    EXPECT_EQ(watch.OscillatingS(), 0.0);
}

TEST(OscillationWatch, APvThatFollowsTheSetpointIsNoOscillation)
{
    // The setpoint moves up and down every half period: the PV and the
    // output follow it, and every move of the setpoint starts the count again.
    OscillationWatch watch;
    EXPECT_TRUE(Reports(watch, 1200, Swinging(10.0, 1.0), [](int move) { return move % 20 == 5; }).empty());
}
