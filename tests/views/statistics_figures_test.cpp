/*
 * Checks the figures behind the statistics page: a standard deviation scored against its target,
 * the usage as a percentage, and the texts and whole gauge values made from both.
 */
#include "views/StatisticsFigures.h"

#include "LocaleText.h"

#include <gtest/gtest.h>

#include <vector>

TEST(StatisticsFigures, ScoreFallsFromGoodAtZeroToPoorAtSixTimesTheTarget)
{
    struct Case
    {
        double deviation;
        double target;
        double score;
        int gauge;
    };
    // The score depends on the ratio of deviation to target and falls on two slopes: 100 - 50 *
    // ratio up to 1, then 60 - 10 * ratio. So 0.3 / 0.2 = 1.5 gives 45, and 9 gives -30, as the
    // score is not cut off at zero.
    for (const Case& c : std::vector<Case>{{0.0, 1.0, 100.0, 100},
                                           {0.5, 1.0, 75.0, 75},
                                           {1.0, 1.0, 50.0, 50},
                                           {2.0, 1.0, 40.0, 40},
                                           {6.0, 1.0, 0.0, 0},
                                           {6.05, 1.0, -0.5, -1},
                                           {9.0, 1.0, -30.0, -30},
                                           {0.3, 0.2, 45.0, 45},
                                           {0.25, 1.0, 87.5, 88},
                                           {0.25, 0.1, 35.0, 35},
                                           {0.01, 0.1, 95.0, 95}})
    {
        EXPECT_NEAR(DeviationScore(c.deviation, c.target), c.score, 1e-9) << c.deviation << " / " << c.target;
        // The gauge rounds halves away from zero on both sides: 87.5 becomes 88 and -0.5 becomes
        // -1.
        EXPECT_EQ(ScoreGauge(c.deviation, c.target), c.gauge) << c.deviation << " / " << c.target;
    }
}

TEST(StatisticsFigures, UsageAndDeviationTexts)
{
    EXPECT_EQ(UsageText(0.875).utf8_string(), LocaleText("87.50 %"));
    EXPECT_EQ(UsageText(0.0).utf8_string(), LocaleText("0.00 %"));
    EXPECT_EQ(UsageText(1.0).utf8_string(), LocaleText("100.00 %"));
    EXPECT_EQ(UsageGauge(0.875), 88) << "halves away from zero";
    EXPECT_EQ(UsageGauge(0.0), 0);
    EXPECT_EQ(UsageGauge(0.994), 99);
    EXPECT_EQ(DeviationText(1.23456).utf8_string(), LocaleText("1.235"));
    EXPECT_EQ(DeviationText(0.0).utf8_string(), LocaleText("0.000"));
    EXPECT_EQ(DeviationText(1234.5).utf8_string(), LocaleText("1234.500")) << "no thousands separator";
}
