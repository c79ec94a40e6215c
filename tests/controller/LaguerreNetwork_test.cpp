// The Laguerre network and its horizon sums against independent references:
// the defining closed forms, explicit power sums, and the network's own
// steady state under a unit step.
#include "LoopProbe.h"
#include "controller/LaguerreNetwork.h"
#include "controller/LaguerreModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int n = laguerreOrder;
using Dense = std::vector<std::vector<double>>;

Dense ToDense(const Matrix& m)
{
    Dense d(static_cast<std::size_t>(m.Rows()), std::vector<double>(static_cast<std::size_t>(m.Columns())));
    for (int i = 0; i < m.Rows(); ++i)
        for (int j = 0; j < m.Columns(); ++j)
            d[i][j] = m(i, j);
    return d;
}

// The textbook triple loop, apart from the Matrix class.
Dense Multiply(const Dense& a, const Dense& b)
{
    Dense p(a.size(), std::vector<double>(b[0].size(), 0.0));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t k = 0; k < b[0].size(); ++k)
            for (std::size_t l = 0; l < b.size(); ++l)
                p[i][k] += a[i][l] * b[l][k];
    return p;
}

void AddTo(Dense& sum, const Dense& term)
{
    for (std::size_t i = 0; i < sum.size(); ++i)
        for (std::size_t j = 0; j < sum[i].size(); ++j)
            sum[i][j] += term[i][j];
}

Dense Identity()
{
    Dense d(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i)
        d[i][i] = 1.0;
    return d;
}

void ExpectClose(const Matrix& actual, const Dense& expected, const char* what)
{
    for (int i = 0; i < actual.Rows(); ++i)
        for (int j = 0; j < actual.Columns(); ++j)
            EXPECT_NEAR(actual(i, j), expected[i][j], 1e-12 * (1.0 + std::fabs(expected[i][j])))
                << what << "(" << i << ", " << j << ")";
}

struct Network
{
    explicit Network(double pole) { BuildLaguerreNetwork(pole, A, B); }
    Matrix A{n, n};
    Matrix B{n, 1};
};

} // namespace

TEST(LaguerreNetwork, ClosedFormsAtPoleQuarter)
{
    const double a = 0.25;
    const Network net(a);
    const double t1 = std::exp(-a);
    const double t2 = 1.0 + (t1 - 1.0) * 2.0 / a;

    EXPECT_EQ(net.A(0, 0), std::exp(-0.25));
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ(net.A(i, i), net.A(0, 0)) << i;
        for (int j = i + 1; j < n; ++j)
            EXPECT_EQ(net.A(i, j), 0.0) << i << ", " << j;
        for (int j = 1; j <= i; ++j)
            EXPECT_EQ(net.A(i, j), net.A(i - 1, j - 1)) << "Toeplitz at " << i << ", " << j;
    }
    EXPECT_EQ(net.A(2, 1), net.A(1, 0));
    EXPECT_DOUBLE_EQ(net.B(0, 0), std::sqrt(2.0 * a) * (1.0 - t1) / a);
    EXPECT_DOUBLE_EQ(net.B(1, 0), -t2 * net.B(0, 0));
    // Below the diagonal each row alternates sign and shrinks by |t2|.
    for (int i = 2; i < n; ++i)
        EXPECT_NEAR(net.A(i, 0), -t2 * net.A(i - 1, 0), 1e-15) << i;
}

TEST(LaguerreNetwork, HorizonSumsEqualExplicitPowerSums)
{
    const Network net(0.25);
    const int horizon = 60;
    Matrix S(n, n), SA(n, n), SB(n, 1);
    BuildPredictionSums(net.A, net.B, horizon, S, SA, SB);

    const Dense a = ToDense(net.A);
    Dense power = Identity(); // A^k
    Dense sumS(n, std::vector<double>(n, 0.0));
    Dense sumSA(n, std::vector<double>(n, 0.0));
    Dense sumSB(n, std::vector<double>(1, 0.0));
    for (int k = 0; k <= horizon; ++k)
    {
        if (k < horizon)
        {
            AddTo(sumS, power);
            AddTo(sumSB, Multiply(power, ToDense(net.B)));
        }
        if (k >= 1)
            AddTo(sumSA, power);
        power = Multiply(power, a);
    }
    ExpectClose(S, sumS, "S");
    ExpectClose(SA, sumSA, "SA");
    ExpectClose(SB, sumSB, "SB");
}

TEST(LaguerreNetwork, StateAdvanceAndFreeResponseMatchTheMatrixProducts)
{
    const Network net(0.25);
    Matrix S(n, n), SA(n, n), SB(n, 1);
    BuildPredictionSums(net.A, net.B, 60, S, SA, SB);
    Matrix L(n, 1), c(1, n);
    for (int i = 0; i < n; ++i)
    {
        L(i, 0) = std::sin(1.0 + i);
        c(0, i) = 1.0 / (1.0 + i);
    }

    const Matrix expected = net.A * L + net.B.Scaled(-0.7);
    AdvanceLaguerreState(net.A, net.B, L, -0.7);
    EXPECT_EQ(L, expected); // the same sums in the same order

    const double full = (c * (SA * L))(0, 0);
    EXPECT_NEAR(FreeResponseSum(c, SA, L), full, 1e-12 * std::fabs(full));
}

// The gain factor 2 x sqrt(2) is the steady state of the network's states
// under a unit step for the pole 0.25 (state i settles at (-1)^i x 2 sqrt(2));
// at another pole the states settle elsewhere, and the gain does not follow.
TEST(LaguerreNetwork, ModelGainIsTheSteadyStateOfTheDefaultPole)
{
    const auto steadyState = [](double pole) {
        const Network net(pole);
        Matrix L(n, 1);
        for (int step = 0; step < 3000; ++step)
            AdvanceLaguerreState(net.A, net.B, L, 1.0);
        return L;
    };
    const Matrix atQuarter = steadyState(0.25);
    const Matrix atHalf = steadyState(0.5);

    Matrix c(1, n);
    c(0, 0) = 1.0;
    EXPECT_NEAR(ControllerMPC::ModelGain(c, 1.0, 1.0, 1.0), 2.828427124746190, 1e-14);
    EXPECT_NEAR(ControllerMPC::ModelGain(c, 1.0, 1.0, 1.0), atQuarter(0, 0), 1e-12);
    EXPECT_NEAR(atHalf(0, 0), 2.0, 1e-12);
    c(0, 0) = 0.0;
    c(0, 1) = 1.0;
    EXPECT_NEAR(ControllerMPC::ModelGain(c, 1.0, 1.0, 1.0), -2.828427124746190, 1e-14);
    EXPECT_NEAR(ControllerMPC::ModelGain(c, 1.0, 1.0, 1.0), atQuarter(1, 0), 1e-12);

    // Input factor, PV factor and sign: gain x input / pv x sign; pv 0 is 0.
    Matrix mixed(1, n);
    for (int i = 0; i < n; ++i)
        mixed(0, i) = 0.1 * (i + 1);
    double alternating = 0.0;
    for (int i = 0; i < n; ++i)
        alternating += (i % 2 == 0 ? 1.0 : -1.0) * 0.1 * (i + 1);
    EXPECT_NEAR(ControllerMPC::ModelGain(mixed, 2.0, 4.0, -1.0), -2.0 * std::sqrt(2.0) * alternating * 2.0 / 4.0,
                1e-13);
    EXPECT_EQ(ControllerMPC::ModelGain(mixed, 2.0, 0.0, 1.0), 0.0);
}

TEST(LaguerreNetwork, EstimateStepResponseIsAFirstOrderLagAfterTheDeadTime)
{
    std::vector<double> out(ControllerMPC::stepResponseLength, -1.0);
    ControllerMPC::EstimateStepResponse(out.data(), 1.0, 2.0, 1.0, 1.0);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_EQ(out[2], 0.0);
    EXPECT_EQ(out[3], static_cast<double>(static_cast<float>(1.0 - std::exp(-1.0))));
    EXPECT_NEAR(out.back(), 1.0, 1e-6);

    // A tau or an interval that is not above 0 leaves the array alone.
    for (const auto& [interval, tau] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{-1.0, 1.0}})
    {
        std::vector<double> untouched(ControllerMPC::stepResponseLength, -1.0);
        ControllerMPC::EstimateStepResponse(untouched.data(), interval, 2.0, tau, 1.0);
        EXPECT_EQ(untouched, std::vector<double>(ControllerMPC::stepResponseLength, -1.0)) << interval << " " << tau;
    }
    // A dead time far beyond the 200 samples keeps every sample at 0.
    ControllerMPC::EstimateStepResponse(out.data(), 1.0, 1e300, 5.0, 1.0);
    EXPECT_EQ(out, std::vector<double>(ControllerMPC::stepResponseLength, 0.0));
}

// An integrating process's model is driven by the output level and predicts
// the PV increment of each update. Over the horizon the move sets a target
// PV change against the free response, which sums the increments of every
// update; what a held level adds to that sum is c . SSB. Beta (c . SB) is
// only the increment of the last update: dividing by it made the move a
// multiple of the horizon too large, and the loop oscillated between its
// limits with a correct model.
TEST(LaguerreNetwork, AHeldLevelChangesTheHorizonSumByTheHorizonStepSum)
{
    Matrix A(n, n), B(n, 1), S(n, n), SA(n, n), SB(n, 1), SSB(n, 1);
    BuildLaguerreNetwork(0.25, A, B);
    // A model of an update's PV increment with a few updates of dead time.
    Matrix c(1, n);
    for (int i = 0; i < n; ++i)
        c(0, i) = 0.05 * std::cos(0.7 * i) / (1.0 + i);
    for (int horizon : {2, 7, 16, 60})
    {
        BuildPredictionSums(A, B, horizon, S, SA, SB);
        BuildHorizonStepSum(A, B, horizon, SSB);
        // A state left by earlier levels, then the level 0.8 held.
        Matrix L(n, 1);
        for (int k = 0; k < 30; ++k)
            AdvanceLaguerreState(A, B, L, 0.3 + 0.1 * (k % 4));
        const Matrix start = L;
        const double level = 0.8;
        double increments = 0.0;
        for (int k = 1; k <= horizon; ++k)
        {
            AdvanceLaguerreState(A, B, L, level);
            increments += c.Dot(L);
        }
        const double free = FreeResponseSum(c, SA, start);
        EXPECT_NEAR(increments, free + level * c.Dot(SSB), 1e-12) << horizon;

        // Beta is the horizon's last increment from a state at rest.
        Matrix rest(n, 1);
        double lastFromRest = 0.0;
        for (int k = 1; k <= horizon; ++k)
        {
            AdvanceLaguerreState(A, B, rest, 1.0);
            lastFromRest = c.Dot(rest);
        }
        EXPECT_NEAR(c.Dot(SB), lastFromRest, 1e-12) << horizon;
    }
}

// The state a constant input holds still: one more advance leaves it where
// it is, and advancing from zero for long enough arrives there too.
TEST(LaguerreNetwork, SettledStateIsTheFixedPointOfTheAdvance)
{
    for (double pole : {0.25, 0.1, 1.0})
    {
        Matrix A(n, n), B(n, 1);
        BuildLaguerreNetwork(pole, A, B);
        Matrix settled(n, 1);
        SettleLaguerreState(A, B, settled, 2.5);
        Matrix advanced = settled;
        AdvanceLaguerreState(A, B, advanced, 2.5);
        Matrix fromZero(n, 1);
        for (int k = 0; k < 20000; ++k)
            AdvanceLaguerreState(A, B, fromZero, 2.5);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_NEAR(advanced(i, 0), settled(i, 0), 1e-12) << pole << " " << i;
            EXPECT_NEAR(fromZero(i, 0), settled(i, 0), 1e-9) << pole << " " << i;
        }
    }
}
