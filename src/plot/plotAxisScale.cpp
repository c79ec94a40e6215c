/*
 * Computes the numbers behind an axis without touching a window. Data and fixed limits become a
 * full range, a zoom window cuts the visible part out of it, and that part feeds the tick series,
 * label precision and the mapping between values and pixels. The functions keep no state, so the
 * caller carries each result to the next step. Degenerate spans are caught before a logarithm or a
 * conversion to int could go wrong.
 */
#include "plot/plotAxisScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// More ticks than this means the span is below what the values can resolve.
constexpr int maxTickCount = 1000;

constexpr double millisecondsPerDay = 86400000.0;

// The first tick of a series at or after vmin; vmin itself when it is a
// multiple of the step, so that a range starting on a tick keeps its value exactly.
double FirstTick(double vmin, double step)
{
    // The quotient is rarely exact: 0.3 / 0.1 gives 2.9999999999999996, which counts as 3 here and
    // returns 0.3. Rounding up and multiplying would give 0.30000000000000004, just past the start
    // of the range.
    const double k = vmin / step;
    if (std::fabs(k - std::round(k)) < 1e-9)
        return vmin;
    return std::ceil(k) * step;
}

plotTickSeries Series(double vmin, double vmax, double step)
{
    plotTickSeries series;
    series.first = FirstTick(vmin, step);
    series.step = step;
    // The 0.001 keeps a last tick whose quotient rounds to just below a whole number, and the
    // final 1 counts the first tick: 0 to 1 in steps of 0.1 gives 11. Clamping comes before the
    // cast because an out-of-range double has no defined int value. The upper bound is one above
    // the limit so that the caller can still detect an overlong series.
    const double count = std::floor((vmax - series.first) / step + 0.001) + 1.0;
    series.count = std::isfinite(count) ? static_cast<int>(std::clamp(count, 0.0, double(maxTickCount + 1))) : 0;
    return series;
}

plotTickSeries Single(double vmin)
{
    plotTickSeries series;
    series.first = vmin;
    series.count = std::isfinite(vmin) ? 1 : 0;
    return series;
}

} // namespace

double plotNiceNumber(double x, bool round)
{
    // The negated comparison also rejects NaN, for which x <= 0.0 would be false.
    if (!(x > 0.0) || !std::isfinite(x))
        return 0.0;
    const double exponent = std::floor(std::log10(x));
    const double power = std::pow(10.0, exponent);
    // The fraction lies in 1 to 10. For 27 it is 2.7, which becomes 2 when rounding (result 20)
    // and 5 when not (result 50).
    const double fraction = x / power;
    double nice;
    if (round)
        nice = fraction < 1.5 ? 1.0 : fraction < 3.0 ? 2.0 : fraction < 7.0 ? 5.0 : 10.0;
    else
        nice = fraction <= 1.0 ? 1.0 : fraction <= 2.0 ? 2.0 : fraction <= 5.0 ? 5.0 : 10.0;
    return nice * power;
}

plotValueRange plotComputeRange(const plotRangeLimits& limits, bool roundToNiceStep)
{
    double lo = limits.autoMin ? limits.dataMin : limits.fixedMin;
    double hi = limits.autoMax ? limits.dataMax : limits.fixedMax;
    if (std::isnan(lo) || std::isnan(hi))
        return {lo, hi};
    if (lo > hi)
        std::swap(lo, hi);
    // An empty span would later be a divisor, so it is widened by 2 % each way: 50 becomes 49 to
    // 51, and 0 becomes -1 to 1.
    if (lo == hi) {
        const double d = lo == 0.0 ? 1.0 : std::fabs(lo) * 0.02;
        lo -= d;
        hi += d;
        // A subnormal value has no room for 2 %: fall back to a unit span.
        if (lo == hi) {
            lo -= 1.0;
            hi += 1.0;
        }
    }
    plotValueRange range{lo, hi};
    if (!roundToNiceStep)
        return range;
    // Data from 0.3 to 9.7 spans 9.4, which rounds up to 10; a ninth of that is 1.11, so the step
    // is 1 and the automatic ends move to 0 and 10. A fixed end stays exactly as set.
    const double step = plotNiceNumber(plotNiceNumber(hi - lo, false) / 9.0, true);
    if (!(step > 0.0) || !std::isfinite(step))
        return range;
    if (limits.autoMin) {
        const double rounded = std::floor(lo / step) * step;
        if (std::isfinite(rounded))
            range.min = rounded;
    }
    if (limits.autoMax) {
        const double rounded = std::ceil(hi / step) * step;
        if (std::isfinite(rounded))
            range.max = rounded;
    }
    return range;
}

plotValueRange plotVisibleRange(const plotValueRange& range, bool zoomActive, double start, double end)
{
    // A window of width one returns the range untouched, so its ends pick up no rounding error.
    // Otherwise a window of 0.25 to 0.5 on 0 to 200 shows 50 to 100.
    if (!zoomActive || 1.0 / (end - start) == 1.0)
        return range;
    const double width = range.max - range.min;
    return {range.min + width * start, range.min + width * end};
}

double plotTickSeries::At(int i) const
{
    // Each tick is computed from its index with a single rounding, so errors do not add up along
    // the series.
    return std::fma(static_cast<double>(i), step, first);
}

plotTicks plotComputeTicks(double visibleMin, double visibleMax, bool reversedIndex)
{
    const double span = visibleMax - visibleMin;
    plotTicks ticks;
    if (!(span > 0.0) || !std::isfinite(span) || !std::isfinite(visibleMin)) {
        ticks.major = Single(visibleMin);
        ticks.minor = Single(visibleMin);
        return ticks;
    }
    if (reversedIndex) {
        ticks.major = {visibleMin, span / 10.0, 11};
        ticks.minor = {visibleMin, span / 50.0, 51};
        return ticks;
    }
    const double tenth = span / 10.0;
    // The scale leaves two digits before the decimal point: a span of 37.2 has a tenth of 3.72,
    // scaled to 37.2, cut to 37 and scaled back to 3.7.
    const double scale = std::pow(10.0, 1.0 - std::floor(std::log10(tenth)));
    // The tiny allowance keeps 0.7 * 100 from flooring to 69.
    const double step = std::floor(scale * tenth * (1.0 + 1e-12)) / scale;
    // A step that vanishes when added to the start would put the ticks on one value. This happens
    // with neighbouring doubles near 1e17, where the step is 1.6 but the spacing 16.
    if (!(step > 0.0) || visibleMin + step == visibleMin) {
        ticks.major = Single(visibleMin);
        ticks.minor = Single(visibleMin);
        return ticks;
    }
    ticks.major = Series(visibleMin, visibleMax, step);
    ticks.minor = Series(visibleMin, visibleMax, step / 5.0);
    if (ticks.major.count > maxTickCount || ticks.minor.count > 5 * maxTickCount) {
        ticks.major = Single(visibleMin);
        ticks.minor = Single(visibleMin);
    }
    return ticks;
}

bool plotIsTimeKind(int kind)
{
    return kind >= plotAxisDate && kind <= plotAxisDateTime;
}

int plotLabelPrecision(double span, int kind)
{
    if (plotIsTimeKind(kind))
        // Spans come as fractions of a day: allow for the rounding of 11 s to days and back.
        return span * millisecondsPerDay < 11000.0 - 1e-6 ? -1 : 0;
    if (kind == plotAxisReversedIndex)
        return 0;
    if (span == 0.0 || !std::isfinite(span))
        return 0;
    // A span of 5 has a tenth of 0.5 and needs one decimal; a span of 100 needs none. A subnormal
    // span can divide to zero and make this infinite, which the cap turns into a value an int can
    // hold.
    const double decimals = -std::floor(std::log10(std::fabs(span) / 10.0));
    return decimals > 0.0 ? static_cast<int>(std::min(decimals, 400.0)) : 0;
}

double plotValueToPixel(double v, const plotValueRange& visible, int origin, int length, bool vertical)
{
    // The factor length - 1 puts the maximum on the last pixel: 101 pixels from 50 end at 150. The
    // visible range must not be empty, as its width is the divisor.
    const double offset = (length - 1) * (v - visible.min) / (visible.max - visible.min);
    return vertical ? origin - offset : origin + offset;
}

double plotValueAtOffset(const plotValueRange& visible, double d, double n)
{
    if (n <= 0.0)
        return visible.min;
    return visible.min + (visible.max - visible.min) * d / n;
}

int plotBlendChannel(int foreground, int background, int blend)
{
    // Integer division drops the remainder: 25 percent of background 255 over foreground 0 gives
    // 63.
    return (foreground * (100 - blend) + background * blend) / 100;
}
