#pragma once

#include "plot/plotDynamicTrace.h"

#include <wx/gdicmn.h>

#include <cstdint>
#include <optional>
#include <vector>

// Where the trend window puts its samples, apart from any window. Every trace
// is right-aligned on a time axis of sample positions 0..capacity: of n
// samples the oldest sits at position capacity - n + 1, the newest at capacity.

// Position of a trace's oldest sample.
std::int64_t plotOldestPosition(std::uint64_t capacity, std::uint64_t size);
// The sample index drawn at a whole position; none where the trace has no sample.
std::optional<std::uint64_t> plotSampleIndexAt(std::uint64_t capacity, std::uint64_t size, std::int64_t position);
// The sample drawn at the whole position nearest to a position; NaN value and
// time where there is none.
plotDynamicPoint plotSampleNear(const DynamicTrace& trace, std::uint64_t capacity, double position);

// The time-axis zoom window, as fractions of 0..capacity, that shows the
// `recorded` newest positions (the samples of the longest trace), and never
// fewer than `minimum` positions, so that a trend of a few samples is not
// blown up to its last pixels.
struct plotTimeWindow
{
    double start = 0.0;
    double end = 1.0;
};
plotTimeWindow plotRecordedWindow(std::uint64_t capacity, std::uint64_t recorded, std::uint64_t minimum);
// Where a time-axis window `span` wide starts when it shows the oldest
// recorded sample first: at that sample, or earlier where the window is
// wider than what was recorded, so that it still ends inside the axis.
double plotFirstRecordedStart(std::uint64_t capacity, std::uint64_t recorded, double span);

// The part of the time axis on view: F'..G' under the zoom window, and the
// first and last whole position drawn, max(floor(F'), 1) .. min(ceil(G'), capacity).
struct plotVisiblePositions
{
    double from = 0.0;
    double to = 1.0;
    std::int64_t first = 1;
    std::int64_t last = 1;

    // Nothing is drawn when the first and the last position coincide.
    bool IsEmpty() const { return first >= last; }
    // The time-axis position under a pixel column of the plot area.
    double PositionAt(int x, const wxRect& plot) const;
    // The pixel column of a position.
    double PixelAt(double position, const wxRect& plot) const;
};

plotVisiblePositions plotComputeVisiblePositions(double rangeMin, double rangeMax, bool zoomed, double zoomStart,
                                                 double zoomEnd, std::uint64_t capacity);

// Connected runs of device points; a value that is not a finite number breaks a run.
struct plotPolylines
{
    std::vector<wxPoint> points;
    // End index (exclusive) in points of every run, in order.
    std::vector<std::size_t> ends;
};

// The curve of a trace over the visible positions, in the plot area, with
// the value window lo..hi from bottom to top. Where several samples share a
// pixel column only the first, the lowest, the highest and the last of them
// are kept, in the order they came: the drawn picture stays the same while
// the number of points stays bounded by the plot width. Values far outside
// the window are held a long way beyond the plot area so that device
// coordinates never overflow.
void plotTraceCurve(const DynamicTrace& trace, std::uint64_t capacity, const plotVisiblePositions& visible,
                    const wxRect& plot, double lo, double hi, plotPolylines& curve);

// The curve as one-pixel-wide rectangles, one per pixel column and run: the
// pixels that its lines cover when drawn without antialiasing. Filling them
// is far quicker than stroking the lines, above all for steep lines and for
// runs with several samples in every column. Rows beyond the plot area are
// held just outside it.
void plotRasteriseCurve(const plotPolylines& curve, const wxRect& plot, std::vector<wxRect>& spans);

// The time of the sample at a (fractional) position of the time axis,
// interpolated between its neighbours; NaN outside the trace's samples.
double plotTimeAtPosition(const DynamicTrace& trace, std::uint64_t capacity, double position);
