/*
 * Works out the numbers behind an XY curve and writes its points as CSV, on plain vectors with
 * nothing kept between calls. A point is an x and a y at the same index; where both are walked
 * together, the shorter length counts. The index searches are binary and need ascending x, the
 * order plotSortByX produces. Bars take two steps: plotComputeBarGeometry turns the zoom into
 * pixel sizes, then plotBarRect places a bar with them.
 */
#include "plot/plotXYMath.h"

#include "plot/plotNumberFormat.h"
#include "plot/plotPixel.h"

#include "core/CsvText.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace {

// Smallest and largest finite value of a vector; false when there is none.
bool FiniteExtent(const std::vector<double>& values, double& low, double& high)
{
    // While nothing finite has turned up, low and high stay unwritten, so a caller that gets false
    // sets them itself.
    bool found = false;
    for (double v : values) {
        if (!std::isfinite(v))
            continue;
        if (!found) {
            low = high = v;
            found = true;
        } else {
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    return found;
}

wxString NumberField(double value, wxChar separator, wxChar decimalSeparator)
{
    // A decimal comma in a comma-separated file would split the number, so 1.5 goes out as "1,5"
    // in quotes and stays one field.
    const wxString text = plotFormatNumber(value, -1, decimalSeparator);
    return text.Find(separator) != wxNOT_FOUND ? "\"" + text + "\"" : text;
}

} // namespace

plotBounds plotComputeBounds(const std::vector<double>& x, const std::vector<double>& y)
{
    plotBounds bounds;
    if (!FiniteExtent(x, bounds.xMin, bounds.xMax))
        bounds.xMin = bounds.xMax = 0.0;
    if (!FiniteExtent(y, bounds.yMin, bounds.yMax))
        bounds.yMin = bounds.yMax = 0.0;
    return bounds;
}

std::vector<double> plotSpacedValues(std::size_t count, double x0, double dx)
{
    std::vector<double> x;
    x.reserve(count);
    double value = x0;
    for (std::size_t i = 0; i < count; ++i) {
        x.push_back(value);
        // Rounding errors add up along the sum, so late values can differ slightly from x0 + i *
        // dx.
        value += dx;
    }
    return x;
}

std::size_t plotLowerIndex(const std::vector<double>& x, double value)
{
    // For x = {1, 2, 2, 5} and value 2 this gives 1 and plotUpperIndex gives 3, so the two enclose
    // the equal values. A value above them all gives x.size(), which is no valid index.
    return static_cast<std::size_t>(std::lower_bound(x.begin(), x.end(), value) - x.begin());
}

std::size_t plotUpperIndex(const std::vector<double>& x, double value)
{
    return static_cast<std::size_t>(std::upper_bound(x.begin(), x.end(), value) - x.begin());
}

void plotSortByX(std::vector<double>& x, std::vector<double>& y)
{
    const std::size_t n = std::min(x.size(), y.size());
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted instead of values, so that one order can be applied to both vectors.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return x[a] < x[b] || (x[a] == x[b] && y[a] < y[b]);
    });
    std::vector<double> sortedX(n), sortedY(n);
    for (std::size_t i = 0; i < n; ++i) {
        sortedX[i] = x[order[i]];
        sortedY[i] = y[order[i]];
    }
    // Both vectors end up n long; surplus values of the longer one are dropped.
    x = std::move(sortedX);
    y = std::move(sortedY);
}

std::optional<plotRegression> plotLinearRegression(const std::vector<double>& x, const std::vector<double>& y)
{
    const std::size_t n = std::min(x.size(), y.size());
    if (n < 2)
        return std::nullopt;
    double sumX = 0.0, sumY = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sumX += x[i];
        sumY += y[i];
    }
    // The means must be complete before the second pass can sum deviations. For x = {1, 2, 3}, y =
    // {2, 4, 6} they are 2 and 4, giving varX 2/3, cov 4/3, slope 2 and intercept 0.
    const double meanX = sumX / n, meanY = sumY / n;
    double varX = 0.0, varY = 0.0, cov = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = x[i] - meanX, dy = y[i] - meanY;
        varX += dx * dx;
        varY += dy * dy;
        cov += dx * dy;
    }
    varX /= n;
    varY /= n;
    cov /= n;
    const double spread = std::sqrt(varX * varY);
    // One NaN or infinity among the points spreads through the means into these sums, so this
    // check covers every value. A zero spread would make the correlation divide by zero.
    if (!std::isfinite(spread) || !std::isfinite(cov) || varX == 0.0 || spread == 0.0)
        return std::nullopt;

    plotRegression line;
    line.count = n;
    line.slope = cov / varX;
    line.intercept = meanY - line.slope * meanX;
    line.correlation = cov / spread;
    line.meanX = meanX;
    line.meanY = meanY;
    // First and last in vector order, which are the smallest and largest x only when the points
    // are sorted.
    line.firstX = x.front();
    line.firstY = line.intercept + line.slope * line.firstX;
    line.lastX = x[n - 1];
    line.lastY = line.intercept + line.slope * line.lastX;
    return line;
}

plotBarGeometry plotComputeBarGeometry(int plotWidth, double zoomFactor, std::size_t valueCount,
                                       double widthFraction, double offsetFraction)
{
    plotBarGeometry bars;
    if (valueCount == 0)
        return bars;
    // With width 400, zoom 2 and 100 values the slot is 8 pixels; fractions 0.5 and 0.25 of it
    // then give width 4 and offset 2.
    bars.slot = plotToPixel(plotWidth * (zoomFactor / static_cast<double>(valueCount)));
    bars.width = plotToPixel(bars.slot * widthFraction);
    bars.offset = plotToPixel(bars.slot * offsetFraction);
    return bars;
}

wxRect plotBarRect(const plotBarGeometry& bars, int centreX, int bottom, int height)
{
    const int left = centreX - bars.width / 2 + bars.offset;
    // A negative height hangs the bar below the bottom edge, with the sign turned so the
    // rectangle's height stays positive.
    if (height < 0)
        return wxRect(left, bottom, bars.width, -height);
    return wxRect(left, bottom - height, bars.width, height);
}

bool plotWriteXYCsv(const wxString& path, const std::vector<double>& x, const std::vector<double>& y,
                    const wxString& xName, const wxString& yName, wxChar separator, bool withBom,
                    wxChar decimalSeparator)
{
    wxString text = CsvQuote(xName, separator) + separator + CsvQuote(yName, separator) + "\n";
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        text << NumberField(x[i], separator, decimalSeparator) << separator
             << NumberField(y[i], separator, decimalSeparator) << "\n";

    // The buffer needs a name because the string_view only points into it during the write.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return plotWriteCsvFile(path, std::string_view(utf8.data(), utf8.length()), withBom);
}

bool plotClipSegment(double& x0, double& y0, double& x1, double& y1, const wxRect& box, bool* startClipped,
                     bool* endClipped)
{
    // Liang-Barsky: the parameter range [t0, t1] of the segment inside the box.
    const double dx = x1 - x0, dy = y1 - y0;
    // One entry per edge: left, right, top, bottom. A negative q means the start lies outside that
    // edge.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - box.x, double(box.x + box.width - 1) - x0, y0 - box.y,
                         double(box.y + box.height - 1) - y0};
    double t0 = 0.0, t1 = 1.0;
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment never crosses it, so the start alone decides.
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // Negative p enters across the edge, positive p leaves. For x from -50 to 150 and columns
        // 0 to 99, t0 becomes 0.25 and t1 0.745.
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    if (startClipped)
        *startClipped = t0 > 0.0;
    if (endClipped)
        *endClipped = t1 < 1.0;
    // Both new ends are computed from the original start, so moving one does not shift the other.
    const double ox = x0, oy = y0;
    if (t1 < 1.0) {
        x1 = ox + t1 * dx;
        y1 = oy + t1 * dy;
    }
    if (t0 > 0.0) {
        x0 = ox + t0 * dx;
        y0 = oy + t0 * dy;
    }
    return true;
}
