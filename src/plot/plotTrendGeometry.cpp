#include "plot/plotTrendGeometry.h"

#include "plot/plotAxisScale.h"
#include "plot/plotPixel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
// How far beyond the plot area an off-scale value is held: far enough that
// the visible part of a steep line keeps its slope, near enough for any device.
constexpr double offScaleReach = 1.0e6;

// The samples of one pixel column, by index: first, lowest, highest and last.
struct Column
{
    int x = 0;
    std::array<std::uint64_t, 4> index{};
    std::array<int, 4> y{};
    bool used = false;

    void Start(int column, std::uint64_t i, int pixelY)
    {
        x = column;
        index.fill(i);
        y.fill(pixelY);
        used = true;
    }

    void Add(std::uint64_t i, int pixelY)
    {
        if (pixelY < y[1]) {
            index[1] = i;
            y[1] = pixelY;
        }
        if (pixelY > y[2]) {
            index[2] = i;
            y[2] = pixelY;
        }
        index[3] = i;
        y[3] = pixelY;
    }

    // Appends the column's points to the run that begins at runStart.
    void Emit(std::vector<wxPoint>& points, std::size_t runStart)
    {
        // Back in the order the samples came, each sample once.
        std::array<int, 4> order{0, 1, 2, 3};
        std::sort(order.begin(), order.end(), [&](int a, int b) { return index[a] < index[b]; });
        std::uint64_t emitted = 0;
        bool any = false;
        for (int k : order) {
            if (any && index[k] == emitted)
                continue;
            emitted = index[k];
            any = true;
            // A point on the pixel of the one before adds nothing to the picture.
            if (!points.empty() && points.back() == wxPoint(x, y[k]) && points.size() > runStart)
                continue;
            points.emplace_back(x, y[k]);
        }
        used = false;
    }
};

} // namespace

std::int64_t plotOldestPosition(std::uint64_t capacity, std::uint64_t size)
{
    return std::int64_t(capacity) - std::int64_t(size) + 1;
}

plotTimeWindow plotRecordedWindow(std::uint64_t capacity, std::uint64_t recorded, std::uint64_t minimum)
{
    if (capacity == 0)
        return {};
    const std::uint64_t shown = std::min(capacity, std::max(recorded, minimum));
    return {double(capacity - shown) / double(capacity), 1.0};
}

double plotFirstRecordedStart(std::uint64_t capacity, std::uint64_t recorded, double span)
{
    if (capacity == 0)
        return 0.0;
    // The oldest sample sits at position capacity - recorded + 1: a window
    // from the position before it shows it at its left edge.
    const double oldest = double(capacity - std::min(capacity, recorded)) / double(capacity);
    return std::clamp(oldest, 0.0, std::max(0.0, 1.0 - span));
}

std::optional<std::uint64_t> plotSampleIndexAt(std::uint64_t capacity, std::uint64_t size, std::int64_t position)
{
    const std::int64_t index = position - plotOldestPosition(capacity, size);
    if (index < 0 || index >= std::int64_t(size))
        return std::nullopt;
    return std::uint64_t(index);
}

plotDynamicPoint plotSampleNear(const DynamicTrace& trace, std::uint64_t capacity, double position)
{
    if (!std::isfinite(position))
        return {notANumber, notANumber};
    const auto index = plotSampleIndexAt(capacity, trace.GetSize(), std::llround(position));
    if (!index)
        return {notANumber, notANumber};
    return trace.Get(*index);
}

double plotVisiblePositions::PositionAt(int x, const wxRect& plot) const
{
    return plot.width > 0 ? from + double(x - plot.x) / plot.width * (to - from) : from;
}

double plotVisiblePositions::PixelAt(double position, const wxRect& plot) const
{
    return plot.x + (position - from) * plot.width / (to - from);
}

plotVisiblePositions plotComputeVisiblePositions(double rangeMin, double rangeMax, bool zoomed, double zoomStart,
                                                 double zoomEnd, std::uint64_t capacity)
{
    // The same part of the range the time axis labels.
    const plotValueRange shown = plotVisibleRange({rangeMin, rangeMax}, zoomed, zoomStart, zoomEnd);
    plotVisiblePositions visible;
    visible.from = shown.min;
    visible.to = shown.max;
    visible.first = std::max<std::int64_t>(std::int64_t(std::floor(visible.from)), 1);
    visible.last = std::min<std::int64_t>(std::int64_t(std::ceil(visible.to)), std::int64_t(capacity));
    return visible;
}

namespace {

// Calls onPoint(x, y, index) for every visible sample of the trace with a
// finite value, in order, with its device pixel, and onGap() for every other.
template <class OnPoint, class OnGap>
void ForEachPixel(const DynamicTrace& trace, std::uint64_t capacity, const plotVisiblePositions& visible,
                  const wxRect& plot, double lo, double hi, OnPoint onPoint, OnGap onGap)
{
    const std::uint64_t size = trace.GetSize();
    if (size == 0 || hi == lo || visible.to == visible.from || visible.IsEmpty())
        return;
    const std::int64_t oldest = plotOldestPosition(capacity, size);
    const std::int64_t firstIndex = std::max(visible.first, oldest) - oldest;
    const std::int64_t lastIndex = std::min(visible.last - oldest, std::int64_t(size) - 1);
    const double xScale = plot.width / (visible.to - visible.from);
    const double bottom = plot.y + plot.height - 1;
    const double yScale = plot.height / (hi - lo);
    const double yLow = plot.y - offScaleReach, yHigh = bottom + offScaleReach;
    for (std::int64_t k = firstIndex; k <= lastIndex; ++k) {
        const double value = trace.Get(std::uint64_t(k)).value;
        if (!std::isfinite(value)) {
            onGap();
            continue;
        }
        const int x = plotToPixel(plot.x + double(oldest + k - visible.from) * xScale);
        const int y = plotToPixel(std::clamp(bottom - (value - lo) * yScale, yLow, yHigh));
        onPoint(x, y, std::uint64_t(k));
    }
}

} // namespace

void plotTraceCurve(const DynamicTrace& trace, std::uint64_t capacity, const plotVisiblePositions& visible,
                    const wxRect& plot, double lo, double hi, plotPolylines& curve)
{
    curve.points.clear();
    curve.ends.clear();
    Column column;
    const auto runStart = [&] { return curve.ends.empty() ? std::size_t(0) : curve.ends.back(); };
    const auto endRun = [&] {
        if (column.used)
            column.Emit(curve.points, runStart());
        if (curve.points.size() > runStart())
            curve.ends.push_back(curve.points.size());
    };
    ForEachPixel(
        trace, capacity, visible, plot, lo, hi,
        [&](int x, int y, std::uint64_t k) {
            if (column.used && column.x == x) {
                column.Add(k, y);
                return;
            }
            if (column.used)
                column.Emit(curve.points, runStart());
            column.Start(x, k, y);
        },
        endRun);
    endRun();
}

namespace {

// Builds one rectangle per pixel column from the rows that a run's segments
// cover there; columns come in order, so one open column is enough.
class ColumnSpans
{
public:
    explicit ColumnSpans(std::vector<wxRect>& spans)
        : spans_(spans)
    {
    }

    void Add(int x, int low, int high)
    {
        if (open_ && x == x_) {
            low_ = std::min(low_, low);
            high_ = std::max(high_, high);
            return;
        }
        Close();
        x_ = x;
        low_ = low;
        high_ = high;
        open_ = true;
    }

    void Close()
    {
        if (open_)
            spans_.emplace_back(x_, low_, 1, high_ - low_ + 1);
        open_ = false;
    }

private:
    std::vector<wxRect>& spans_;
    bool open_ = false;
    int x_ = 0, low_ = 0, high_ = 0;
};

// The rows of one segment, x0 < x1, in every column it crosses: a shallow
// segment takes the row nearest to it, a steep one the rows whose centres it
// passes while inside the column, as a line drawn without antialiasing would.
void RasteriseSegment(ColumnSpans& columns, double x0, double y0, double x1, double y1)
{
    const double slope = (y1 - y0) / (x1 - x0);
    const bool steep = std::fabs(slope) > 1.0;
    for (int x = int(x0); x <= int(x1); ++x) {
        if (!steep) {
            const int row = plotToPixel(y0 + (x - x0) * slope);
            columns.Add(x, row, row);
            continue;
        }
        const double left = std::max(x - 0.5, x0), right = std::min(x + 0.5, x1);
        const double ya = y0 + (left - x0) * slope, yb = y0 + (right - x0) * slope;
        const double low = std::min(ya, yb), high = std::max(ya, yb);
        // Rows are numbered at their centres.
        int first = int(std::ceil(low)), last = int(std::ceil(high)) - 1;
        if (last < first) // passes no row centre: the nearest row
            first = last = plotToPixel((ya + yb) / 2.0);
        columns.Add(x, first, last);
    }
}

} // namespace

void plotRasteriseCurve(const plotPolylines& curve, const wxRect& plot, std::vector<wxRect>& spans)
{
    spans.clear();
    // Rows beyond the plot area only need to reach past its edge.
    const double top = plot.y - 1, bottom = plot.y + plot.height;
    std::size_t start = 0;
    for (const std::size_t end : curve.ends) {
        ColumnSpans columns(spans);
        for (std::size_t i = start; i < end; ++i) {
            const wxPoint& p = curve.points[i];
            const double y = std::clamp<double>(p.y, top, bottom);
            columns.Add(p.x, int(y), int(y)); // every point is drawn, also a run's last
            if (i + 1 == end)
                break;
            const wxPoint& q = curve.points[i + 1];
            const double yq = std::clamp<double>(q.y, top, bottom);
            if (q.x == p.x)
                columns.Add(p.x, int(std::min(y, yq)), int(std::max(y, yq)));
            else
                RasteriseSegment(columns, p.x, y, q.x, yq);
        }
        columns.Close();
        start = end;
    }
}

double plotTimeAtPosition(const DynamicTrace& trace, std::uint64_t capacity, double position)
{
    const std::uint64_t size = trace.GetSize();
    if (size == 0 || !std::isfinite(position))
        return notANumber;
    const double index = position - double(plotOldestPosition(capacity, size));
    if (index < 0.0 || index > double(size - 1))
        return notANumber;
    const auto below = std::uint64_t(std::floor(index));
    const double t0 = trace.Get(below).time;
    if (below + 1 >= size)
        return t0;
    const double t1 = trace.Get(below + 1).time;
    return t0 + (index - double(below)) * (t1 - t0);
}
