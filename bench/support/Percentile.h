#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <vector>

// The 99th percentile of a benchmark's repetitions, so that a figure names
// its slow tail besides the median.
inline double P99(const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size() - 1))];
}

// Repeats a benchmark 30 times and reports only the aggregates (mean,
// median, spread) and the p99: `BENCHMARK(X)->Apply(MedianAndP99)`.
inline void MedianAndP99(benchmark::internal::Benchmark* bench)
{
    bench->Repetitions(30)->ReportAggregatesOnly(true)->ComputeStatistics("p99", P99);
}
