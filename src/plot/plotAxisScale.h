#pragma once

// The arithmetic of an axis, apart from any window: the range from data and
// fixed limits, the nice rounding step, the visible part under a zoom window,
// the tick series and the number of decimals of the labels. Every function
// copes with empty and non-finite spans, so a plot of odd data never loops
// or asks for a NaN number of ticks.

// A "nice" number near x: 1, 2, 5 or 10 times a power of ten. With round the
// nearest such number, without it the smallest one not below x. 0 for x <= 0
// and for a non-finite x.
double plotNiceNumber(double x, bool round);

struct plotRangeLimits
{
    bool autoMin = true;
    bool autoMax = true;
    double dataMin = 0.0;
    double dataMax = 1.0;
    double fixedMin = 0.0;
    double fixedMax = 1.0;
};

struct plotValueRange
{
    double min = 0.0;
    double max = 1.0;
};

// The full extent of an axis: each end from the data (auto) or the fixed
// limit, ordered, an empty span widened, and, when roundToNiceStep, the
// automatic ends moved outward to a multiple of a nice step.
plotValueRange plotComputeRange(const plotRangeLimits& limits, bool roundToNiceStep);

// The part of the range a zoom window [start, end] shows; the range itself
// while the window is off or covers everything.
plotValueRange plotVisibleRange(const plotValueRange& range, bool zoomActive, double start, double end);

// Ticks at first + i * step for i in 0..count-1.
struct plotTickSeries
{
    double first = 0.0;
    double step = 0.0;
    int count = 0;

    double At(int i) const;
};

struct plotTicks
{
    plotTickSeries major;
    plotTickSeries minor;
};

// Major ticks a tenth of the span apart (cut to two significant digits) on
// multiples of their step, minor ticks five per major step. A reversed index
// axis gets 11 major and 51 minor ticks spread evenly from visibleMin. A span
// that is empty, not finite, or too fine for the values to resolve gives a
// single tick at visibleMin.
plotTicks plotComputeTicks(double visibleMin, double visibleMax, bool reversedIndex);

// Label kinds of an axis.
enum plotAxisKind : unsigned char
{
    plotAxisNumber = 0,
    plotAxisReversedIndex = 1,
    plotAxisDate = 2,
    plotAxisTimeOfDay = 3,
    plotAxisMinutesSeconds = 4,
    plotAxisSecondsOfDay = 5,
    plotAxisDateTime = 6
};

bool plotIsTimeKind(int kind);

// Decimals of the tick labels for a visible span: for numbers enough to tell
// ticks a tenth of the span apart, for date and time kinds -1 (milliseconds)
// when the span (in days) is shorter than 11 seconds, otherwise 0.
int plotLabelPrecision(double span, int kind);

// Pixel of value v on an axis drawn over `length` pixels from `origin`; a
// vertical axis counts upwards from its origin at the bottom edge.
double plotValueToPixel(double v, const plotValueRange& visible, int origin, int length, bool vertical);

// Value under the pixel offset d (already clamped to 0..n) of an axis n pixels long.
double plotValueAtOffset(const plotValueRange& visible, double d, double n);

// One colour channel of a grid line: `blend` percent of the background.
int plotBlendChannel(int foreground, int background, int blend);
