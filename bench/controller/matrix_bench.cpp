// Matrix products at the sizes a loop uses: the 20 x 20 Laguerre network, its
// state vectors, and the 140 x 140 joint learning covariance.
#include "controller/Matrix.h"

#include <benchmark/benchmark.h>

namespace {

// Entry (i, j) is 1 / (1 + i + 2j), so no entry is zero and a square one is not symmetric: (1, 0)
// holds 0.5 and (0, 1) holds 0.333.
Matrix Filled(int rows, int columns)
{
    Matrix m(rows, columns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            m.Set(i, j, 1.0 / (1.0 + i + 2.0 * j));
    return m;
}

void SquareProduct(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Matrix a = Filled(n, n);
    const Matrix b = Filled(n, n);
    for (auto _ : state)
    {
        // The result is built and destroyed inside the timed loop, so that cost counts too.
        Matrix p = a * b;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(SquareProduct)->Arg(20)->Arg(140);

void MatrixTimesVector(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Matrix a = Filled(n, n);
    const Matrix v = Filled(n, 1);
    for (auto _ : state)
    {
        Matrix p = a * v;
        benchmark::DoNotOptimize(p);
    }
}
BENCHMARK(MatrixTimesVector)->Arg(20)->Arg(140);

void SumOfPowersAtDefaultHorizon(benchmark::State& state)
{
    // Row 0 has the largest sum, about 2.48; scaled by 0.05 it is 0.124, below 1, so higher powers
    // shrink instead of growing.
    const Matrix a = Filled(20, 20).Scaled(0.05);
    for (auto _ : state)
    {
        Matrix s = a.SumOfPowers(60);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(SumOfPowersAtDefaultHorizon);

} // namespace
