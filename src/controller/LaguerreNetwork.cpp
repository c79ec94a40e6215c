#include "controller/LaguerreNetwork.h"

#include <array>
#include <cassert>
#include <cmath>

namespace {

// The network order is fixed; the work arrays live on the stack.
constexpr int maxOrder = 20;

} // namespace

// Builds the state-space matrices of a Laguerre network, derives the horizon sums from them, and
// moves or settles the state vectors they drive. A and B come first, since the other functions
// only read them. Results go into matrices the caller has already sized, and work arrays hold at
// most maxOrder elements, so no order may exceed that.
void BuildLaguerreNetwork(double pole, Matrix& A, Matrix& B)
{
    const int n = A.Rows();
    const double t1 = std::exp(-pole);
    // The pole divides here and sits under a square root below, so it must be positive.
    const double c = (t1 - 1.0) * 2.0 / pole;
    const double t2 = 1.0 + c;
    const double t3 = -t1 - c;
    // Algebraically d equals 2(1 - t1)^2 / pole; a pole of 1 gives t1 = 0.368, t2 = -0.264 and d =
    // 0.799.
    const double d = t1 * t2 + t3;
    const double b0 = std::sqrt(2.0 * pole) * (1.0 - t1) / pole;

    A.Fill(0.0);
    A(0, 0) = t1;
    for (int i = 1; i < n; ++i)
    {
        // Only the first column is computed; the rest of the row copies the row above shifted by
        // one, so rows must be filled from the top down.
        A(i, 0) = std::pow(-1.0, i) * std::pow(t2, i - 1) * d;
        for (int j = 1; j <= i; ++j)
            A(i, j) = A(i - 1, j - 1);
    }
    for (int i = 0; i < n; ++i)
        B(i, 0) = b0 * std::pow(-t2, i);
}

void BuildPredictionSums(const Matrix& A, const Matrix& B, int horizon, Matrix& S, Matrix& SA, Matrix& SB)
{
    S.Assign(A.SumOfPowers(horizon - 1));
    SA.Assign(S * A + A);
    SB.Assign(S * B + B);
    for (int i = 0; i < S.Rows(); ++i)
        S(i, i) += 1.0;
}

void BuildHorizonStepSum(const Matrix& A, const Matrix& B, int horizon, Matrix& SSB)
{
    const int n = A.Rows();
    assert(n <= maxOrder && B.Rows() == n && SSB.Rows() == n);
    std::array<double, maxOrder> power{}; // A^(k-1) B
    std::array<double, maxOrder> held{};  // (I + ... + A^(k-1)) B
    for (int i = 0; i < n; ++i)
        power[static_cast<std::size_t>(i)] = B(i, 0);
    SSB.Fill(0.0);
    for (int k = 1; k <= horizon; ++k)
    {
        for (int i = 0; i < n; ++i)
        {
            held[static_cast<std::size_t>(i)] += power[static_cast<std::size_t>(i)];
            SSB(i, 0) += held[static_cast<std::size_t>(i)];
        }
        // Each row needs the whole old power, so the product is collected apart. For a horizon of
        // 2 the result is 2B + AB.
        std::array<double, maxOrder> next{};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                next[static_cast<std::size_t>(i)] += A(i, j) * power[static_cast<std::size_t>(j)];
        power = next;
    }
}

void AdvanceLaguerreState(const Matrix& A, const Matrix& B, Matrix& L, double x)
{
    const int n = A.Rows();
    assert(n <= maxOrder && L.Rows() == n && B.Rows() == n);
    std::array<double, maxOrder> next{};
    for (int i = 0; i < n; ++i)
    {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += A(i, j) * L(j, 0);
        next[static_cast<std::size_t>(i)] = sum + B(i, 0) * x;
    }
    // L is overwritten only after every row is summed; otherwise later rows would mix old and new
    // states.
    for (int i = 0; i < n; ++i)
        L(i, 0) = next[static_cast<std::size_t>(i)];
}

void SettleLaguerreState(const Matrix& A, const Matrix& B, Matrix& L, double x)
{
    const int n = A.Rows();
    assert(n <= maxOrder && L.Rows() == n && B.Rows() == n);
    // (I - A) L = B x, row by row: row i needs only L(0..i-1).
    for (int i = 0; i < n; ++i)
    {
        double sum = B(i, 0) * x;
        for (int j = 0; j < i; ++j)
            sum += A(i, j) * L(j, 0);
        // The diagonal term moves to the left side, hence the division: a sum of 3 with 0.5 on the
        // diagonal settles at 6.
        L(i, 0) = sum / (1.0 - A(i, i));
    }
}

double FreeResponseSum(const Matrix& c, const Matrix& SA, const Matrix& L)
{
    const int n = SA.Columns();
    double total = 0.0;
    for (int j = 0; j < n; ++j)
    {
        double column = 0.0;
        for (int k = j; k < n; ++k)
            column += c(0, k) * SA(k, j);
        total += column * L(j, 0);
    }
    return total;
}
