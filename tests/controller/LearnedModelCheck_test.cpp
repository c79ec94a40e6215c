// The window's sums give every coefficient row the squared error of its
// filtered one-step predictions, as if each sample had been kept.
#include "controller/LearnedModelCheck.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(LearnedModelCheck, ErrorOverTheWindowEqualsTheFilteredPredictionErrorsSummed)
{
    constexpr int slots = 40;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> coefficients(slots);
    for (double& c : coefficients)
        c = value(random);
    // With 0 each prediction is the raw product alone; with 0.6 it keeps six tenths of the one
    // before, so an error depends on all earlier samples.
    for (double filter : {0.0, 0.6})
    {
        LearnedModelCheck check;
        check.Restart(slots);
        // The reference filter starts from 0, so at 0.6 the first prediction is 0.4 x raw; the
        // check must start alike after Restart to match.
        double prediction = 0.0;
        double expected = 0.0;
        for (int sample = 0; sample < 50; ++sample)
        {
            std::vector<double> states(slots);
            double raw = 0.0;
            for (int i = 0; i < slots; ++i)
            {
                states[i] = value(random);
                raw += coefficients[i] * states[i];
            }
            const double increment = value(random);
            prediction = (1.0 - filter) * raw + filter * prediction;
            expected += (increment - prediction) * (increment - prediction);
            check.Add(states.data(), increment, filter);
        }
        EXPECT_EQ(check.Samples(), 50);
        // The tolerance is relative because the two sides add up in different orders and round
        // differently.
        EXPECT_NEAR(check.ErrorOf(coefficients.data()), expected, 1e-9 * expected) << "filter " << filter;
    }
}

TEST(LearnedModelCheck, OnlyAStrictlySmallerErrorCountsAsBetter)
{
    LearnedModelCheck check;
    check.Restart(1);
    const double state = 1.0;
    check.Add(&state, 2.0, 0.0);
    // With state 1, increment 2 and no filter, each coefficient is its own prediction: the squared
    // errors are 0, 1 and 1.
    const double exact = 2.0, off = 1.0, equallyOff = 3.0;
    EXPECT_TRUE(check.LearnedPredictsBetter(&exact, &off));
    EXPECT_FALSE(check.LearnedPredictsBetter(&off, &exact));
    // 3 and 1 both miss 2 by 1, and a tie keeps the second row.
    EXPECT_FALSE(check.LearnedPredictsBetter(&equallyOff, &off));
    check.Restart(1);
    EXPECT_EQ(check.Samples(), 0);
    EXPECT_FALSE(check.LearnedPredictsBetter(&exact, &off)); // an empty window proves nothing
}

} // namespace
