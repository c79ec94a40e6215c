#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The value below which the fraction q of the samples lie (nearest rank).
inline double Percentile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1))];
}

// The 99th percentile of a benchmark's repetitions, so that a figure names
// its slow tail besides the median.
inline double P99(const std::vector<double>& values)
{
    return Percentile(values, 0.99);
}

// Repeats a benchmark 30 times and reports only the aggregates (mean,
// median, spread) and the p99: `BENCHMARK(X)->Apply(MedianAndP99)`.
inline void MedianAndP99(benchmark::internal::Benchmark* bench)
{
    bench->Repetitions(30)->ReportAggregatesOnly(true)->ComputeStatistics("p99", P99);
}
