// The bands shared by the tuning reports.
#include "views/TuningRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Pins the limits behind the report verdicts as plain numbers. CountUpdates turns a dead time and
// a time constant into whole updates, and those counts decide where the horizon bands lie, while
// the rate and pole checks take their value directly. Test values sit on both sides of the band
// edges, so that a shifted limit makes a case fail.
TEST(TuningRules, DeadTimeAndTimeConstantCountInUpdatesRoundedHalfUp)
{
    struct Case
    {
        double deadTime, tau, interval;
        int d, t, total;
    };
    // 1.25 / 0.5 = 2.5 goes up to 3, and 1.2 / 0.5 = 2.4 goes down to 2. The total adds the
    // rounded counts: 2 + 5 = 7, although 3.8 / 0.5 = 7.6 would round to 8.
    for (const Case& c : {Case{2.0, 10.0, 0.5, 4, 20, 24}, Case{2.0, 5.0, 0.5, 4, 10, 14},
                          Case{1.25, 2.5, 0.5, 3, 5, 8}, Case{1.2, 2.6, 0.5, 2, 5, 7}, Case{0.0, 0.0, 1.0, 0, 0, 0}})
    {
        const UpdateCounts counts = CountUpdates(c.deadTime, c.tau, c.interval);
        EXPECT_EQ(counts.deadTime, c.d) << c.deadTime << "/" << c.interval;
        EXPECT_EQ(counts.tau, c.t) << c.tau << "/" << c.interval;
        EXPECT_EQ(counts.total, c.total);
    }
    // WholeUpdates rounds down instead: 1.6 / 0.5 = 3.2 gives 3, and 0.4 / 0.5 = 0.8 gives 0, not
    // 1.
    EXPECT_EQ(WholeUpdates(1.6, 0.5), 3);
    EXPECT_EQ(WholeUpdates(0.4, 0.5), 0);
}

TEST(TuningRules, CountsThatCannotBeAnIntAreHeldAtABound)
{
    // A zero interval or a corrupted case must not overflow the counts.
    const UpdateCounts byZero = CountUpdates(5.0, 5.0, 0.0);
    EXPECT_GT(byZero.deadTime, 1000000);
    // The bound has to leave room for the sum, so that the total of two held counts still exceeds
    // one of them without overflowing.
    EXPECT_GT(byZero.total, byZero.deadTime);
    // NaN compares false with both bounds, so it needs its own answer, which is 0; 1e300 / 0.1 is
    // held at the upper bound.
    const UpdateCounts notANumber = CountUpdates(std::numeric_limits<double>::quiet_NaN(), 1e300, 0.1);
    EXPECT_EQ(notANumber.deadTime, 0);
    EXPECT_GT(notANumber.tau, 1000000);
    EXPECT_LT(CountUpdates(-1e300, 0.0, 0.1).deadTime, -1000000);
}

// Self-regulating: OK from dead time plus time constant (24) on. An
// integrating loop holds only in a band beyond that total that grows with the
// dead time d: from T + max(4, d / 2) to T + 2 d - 1, at least seven updates
// beyond T at its end.
TEST(TuningRules, HorizonBandsFollowDeadTimeAndTheRecommendedBand)
{
    struct Case
    {
        UpdateCounts counts;
        bool integrating;
        int horizon;
        HorizonBand band;
    };
    // Integrating, the band starts at 24 + max(4, 2) = 28 and ends at 24 + 8 - 1 = 31.
    const UpdateCounts lagDominant{4, 20, 24};
    // Here half the dead time wins: 20 + max(4, 8) = 28, and the end is 20 + 32 - 1 = 51.
    const UpdateCounts longDeadTime{16, 4, 20};
    // With no dead time 2 d - 1 would be negative, so the least distances apply: 4 + 4 = 8 to 4 +
    // 7 = 11.
    const UpdateCounts noDeadTime{0, 4, 4};
    for (const Case& c :
         {Case{lagDominant, false, 3, HorizonBand::Error}, Case{lagDominant, false, 4, HorizonBand::Error},
          Case{lagDominant, false, 5, HorizonBand::TooShort}, Case{lagDominant, false, 6, HorizonBand::TooShort},
          Case{lagDominant, false, 7, HorizonBand::Short}, Case{lagDominant, false, 23, HorizonBand::Short},
          Case{lagDominant, false, 24, HorizonBand::Ok}, Case{lagDominant, false, 100, HorizonBand::Ok},
          Case{lagDominant, true, 4, HorizonBand::Error}, Case{lagDominant, true, 6, HorizonBand::TooShort},
          Case{lagDominant, true, 24, HorizonBand::Short}, Case{lagDominant, true, 27, HorizonBand::Short},
          Case{lagDominant, true, 28, HorizonBand::Ok}, Case{lagDominant, true, 31, HorizonBand::Ok},
          Case{lagDominant, true, 32, HorizonBand::Long}, Case{lagDominant, true, 60, HorizonBand::Long},
          Case{longDeadTime, true, 27, HorizonBand::Short}, Case{longDeadTime, true, 28, HorizonBand::Ok},
          Case{longDeadTime, true, 51, HorizonBand::Ok}, Case{longDeadTime, true, 52, HorizonBand::Long},
          Case{noDeadTime, true, 7, HorizonBand::Short}, Case{noDeadTime, true, 8, HorizonBand::Ok},
          Case{noDeadTime, true, 11, HorizonBand::Ok}, Case{noDeadTime, true, 12, HorizonBand::Long}})
        EXPECT_EQ(ClassifyHorizon(c.horizon, c.counts, c.integrating), c.band)
            << c.counts.deadTime << " " << c.integrating << " " << c.horizon;
    // These must agree with ClassifyHorizon: the start is the first OK horizon and the end the
    // last.
    EXPECT_EQ(RecommendedHorizonStart(lagDominant, false), 24);
    EXPECT_EQ(RecommendedHorizonStart(lagDominant, true), 28);
    EXPECT_EQ(RecommendedIntegratingHorizonEnd(lagDominant), 31);
    EXPECT_EQ(RecommendedHorizonStart(longDeadTime, true), 28);
    EXPECT_EQ(RecommendedIntegratingHorizonEnd(longDeadTime), 51);
}

TEST(TuningRules, RateBandsIncludeTheirEnds)
{
    struct Case
    {
        double rate;
        RateBand control, norm;
    };
    for (const Case& c : {Case{0.74, RateBand::Low, RateBand::Low}, Case{0.75, RateBand::Ok, RateBand::Low},
                          Case{1.0, RateBand::Ok, RateBand::Low}, Case{1.01, RateBand::High, RateBand::Low},
                          Case{4.99, RateBand::High, RateBand::Low}, Case{5.0, RateBand::High, RateBand::Ok},
                          Case{15.0, RateBand::High, RateBand::Ok}, Case{15.01, RateBand::High, RateBand::High}})
    {
        EXPECT_EQ(ClassifyControlRate(c.rate), c.control) << c.rate;
        EXPECT_EQ(ClassifyNormRate(c.rate), c.norm) << c.rate;
    }
}

TEST(TuningRules, OnlyTheExactRecommendedPoleIsAccepted)
{
    EXPECT_TRUE(IsRecommendedPole(0.25));
    // 0.25 has an exact binary form, so equality is reliable, and even its nearest neighbour is
    // refused.
    EXPECT_FALSE(IsRecommendedPole(std::nextafter(0.25, 1.0)));
    EXPECT_FALSE(IsRecommendedPole(0.5));
}
