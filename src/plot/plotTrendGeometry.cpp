#include "plot/plotTrendGeometry.h"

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

    void Emit(std::vector<wxPoint>& points)
    {
        // Back in the order the samples came, each sample once.
        std::array<int, 4> order{0, 1, 2, 3};
        std::sort(order.begin(), order.end(), [&](int a, int b) { return index[a] < index[b]; });
        std::uint64_t emitted = 0;
        bool any = false;
        for (int k : order) {
            if (any && index[k] == emitted)
                continue;
            points.emplace_back(x, y[k]);
            emitted = index[k];
            any = true;
        }
        used = false;
    }
};

} // namespace

std::int64_t plotOldestPosition(std::uint64_t capacity, std::uint64_t size)
{
    return std::int64_t(capacity) - std::int64_t(size) + 1;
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
    plotVisiblePositions visible;
    visible.from = rangeMin;
    visible.to = rangeMax;
    if (zoomed && (zoomStart != 0.0 || zoomEnd != 1.0)) {
        visible.from = rangeMin + zoomStart * (rangeMax - rangeMin);
        visible.to = rangeMin + zoomEnd * (rangeMax - rangeMin);
    }
    visible.first = std::max<std::int64_t>(std::int64_t(std::floor(visible.from)), 1);
    visible.last = std::min<std::int64_t>(std::int64_t(std::ceil(visible.to)), std::int64_t(capacity));
    return visible;
}

void plotTraceCurve(const DynamicTrace& trace, std::uint64_t capacity, const plotVisiblePositions& visible,
                    const wxRect& plot, double lo, double hi, plotPolylines& curve)
{
    curve.points.clear();
    curve.ends.clear();
    const std::uint64_t size = trace.GetSize();
    if (size == 0 || hi == lo || visible.to == visible.from || visible.IsEmpty())
        return;
    const std::int64_t oldest = plotOldestPosition(capacity, size);
    const std::int64_t firstIndex = std::max(visible.first, oldest) - oldest;
    const std::int64_t lastIndex = std::min(visible.last - oldest, std::int64_t(size) - 1);
    if (lastIndex < firstIndex)
        return;

    const double xScale = plot.width / (visible.to - visible.from);
    const double bottom = plot.y + plot.height - 1;
    const double yScale = plot.height / (hi - lo);
    const double yLow = plot.y - offScaleReach, yHigh = bottom + offScaleReach;

    Column column;
    const auto endRun = [&] {
        if (column.used)
            column.Emit(curve.points);
        if (curve.points.size() > (curve.ends.empty() ? 0 : curve.ends.back()))
            curve.ends.push_back(curve.points.size());
    };
    for (std::int64_t k = firstIndex; k <= lastIndex; ++k) {
        const double value = trace.Get(std::uint64_t(k)).value;
        if (!std::isfinite(value)) {
            endRun();
            continue;
        }
        const int x = plotToPixel(plot.x + double(oldest + k - visible.from) * xScale);
        const int y = plotToPixel(std::clamp(bottom - (value - lo) * yScale, yLow, yHigh));
        if (column.used && column.x == x) {
            column.Add(std::uint64_t(k), y);
            continue;
        }
        if (column.used)
            column.Emit(curve.points);
        column.Start(x, std::uint64_t(k), y);
    }
    endRun();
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
