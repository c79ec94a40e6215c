#pragma once

// A trace's plot range when its signal's engineering range changes: each
// end is pulled inside the new range lo..hi (an end below lo becomes lo, an
// end above hi becomes hi). When that would leave no span at all, the trace
// takes the whole new range instead, so that it stays visible. A new range
// that is not a range (lo not below hi, or not numbers) changes nothing.
struct TraceRange
{
    double minimum = 0.0;
    double maximum = 100.0;

    bool operator==(const TraceRange&) const = default;
};

TraceRange ClampTraceRange(const TraceRange& current, double lo, double hi);
