// Pulling a trace's plot range inside a signal's new range.
#include "trending/RangeClamp.h"

#include <cmath>

namespace {

// A NaN end fails both tests and comes back unchanged.
double Inside(double end, double lo, double hi)
{
    if (lo > end)
        return lo;
    if (hi < end)
        return hi;
    return end;
}

} // namespace

TraceRange ClampTraceRange(const TraceRange& current, double lo, double hi)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi))
        return current;
    const TraceRange clamped{Inside(current.minimum, lo, hi), Inside(current.maximum, lo, hi)};
    // 0..50 pulled into 60..100 gives 60 and 60, so the trace takes 60..100; 0..80 gives 60..80
    // and keeps it. Written negated so that a NaN end also lands here.
    if (!(clamped.minimum < clamped.maximum))
        return {lo, hi};
    return clamped;
}
