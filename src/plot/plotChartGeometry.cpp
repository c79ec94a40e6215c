/*
 * Turns chart values and angles into pixel positions, extents, areas and colours, each function
 * working from its arguments alone with no shared state. Angles arrive in degrees and pass through
 * Radians before a sine or cosine is taken. plotRingSectorPoints strings its outline from
 * plotRingPoint, and plotHueRgb scales its channels through Channel. A total of zero yields an
 * empty list instead of a division by zero.
 */
#include "plot/plotChartGeometry.h"

#include "plot/plotPixel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

unsigned char Channel(double value, double brightness)
{
    const double scaled = std::floor(value * brightness * 255.0);
    // Clamped before the cast, as a brightness above 1 could exceed an unsigned char; 0.5 at
    // brightness 1 floors from 127.5 to 127.
    return static_cast<unsigned char>(std::clamp(scaled, 0.0, 255.0));
}

} // namespace

std::vector<plotSector> plotSectorAngles(const std::vector<double>& values, double total, double fullAngle)
{
    std::vector<plotSector> sectors;
    if (total == 0.0 || values.empty())
        return sectors;
    double start = 0.0;
    for (double v : values) {
        // The total need not be the sum: values 1 and 2 of total 4 over 360 give {0, 90} and {90,
        // 180}, leaving the last quarter open.
        const double sweep = v / total * fullAngle;
        sectors.push_back({start, sweep});
        start += sweep;
    }
    return sectors;
}

wxPoint plotRingPoint(int cx, int cy, double radius, double angle)
{
    const double a = Radians(angle);
    return wxPoint(cx - plotToPixel(radius * std::cos(a)), cy - plotToPixel(radius * std::sin(a)));
}

std::vector<wxPoint> plotRingSectorPoints(int cx, int cy, double inner, double outer, double start, double sweep)
{
    const int k = sweep > 90.0 ? 64 : sweep > 45.0 ? 32 : sweep > 22.5 ? 16 : 8;
    std::vector<wxPoint> points;
    points.reserve(2 * k + 2);
    for (int i = 0; i <= k; ++i)
        points.push_back(plotRingPoint(cx, cy, outer, start + sweep * i / k));
    // Walks the inner arc backwards, since going forwards again would make the outline cross
    // itself.
    for (int i = k; i >= 0; --i)
        points.push_back(plotRingPoint(cx, cy, inner, start + sweep * i / k));
    return points;
}

wxPoint plotLabelOffset(const wxSize& text, double angle)
{
    // Nothing wraps the angle, so it has to lie within 0..360; the later tests rely on the earlier
    // ones having taken the left and right sides.
    const int tw = text.x, th = text.y;
    if (angle <= 45.0 || angle >= 315.0)
        return wxPoint(0, -th / 2);
    if (angle >= 135.0 && angle <= 225.0)
        return wxPoint(-tw, -th / 2);
    if (angle <= 90.0)
        return wxPoint(0, -th);
    if (angle < 135.0)
        return wxPoint(-tw, -th);
    if (angle < 270.0)
        return wxPoint(-tw, 0);
    return wxPoint(0, 0);
}

wxSize plotRotatedExtent(const wxSize& text, double angle)
{
    const double a = Radians(angle);
    // Signed projections, not a bounding box: 100 x 20 at 90 degrees gives (20, -100).
    return wxSize(plotToPixel(text.x * std::cos(a) + text.y * std::sin(a)),
                  plotToPixel(text.y * std::cos(a) - text.x * std::sin(a)));
}

wxPoint plotAnchorText(int x, int y, const wxSize& extent, int horizontalAnchor, int verticalAnchor)
{
    if (horizontalAnchor == 1)
        x -= extent.x / 2;
    else if (horizontalAnchor == 2)
        x -= extent.x;
    if (verticalAnchor == 1)
        y -= extent.y / 2;
    else if (verticalAnchor == 4)
        y -= extent.y;
    return wxPoint(x, y);
}

plotRgb plotHueRgb(int hue, double brightness)
{
    // The remainder of a negative hue is negative, hence the second step: -30 becomes 330, sector
    // 5 with f 0.5.
    const int h = ((hue % 360) + 360) % 360;
    const int sector = h / 60;
    const double f = (h % 60) / 60.0;
    double r = 0, g = 0, b = 0;
    switch (sector) {
    case 0: r = 1; g = f; b = 0; break;
    case 1: r = 1 - f; g = 1; b = 0; break;
    case 2: r = 0; g = 1; b = f; break;
    case 3: r = 0; g = 1 - f; b = 1; break;
    case 4: r = f; g = 0; b = 1; break;
    default: r = 1; g = 0; b = 1 - f; break;
    }
    return {Channel(r, brightness), Channel(g, brightness), Channel(b, brightness)};
}

bool plotIsDark(const plotRgb& colour)
{
    const double luminance = (0.299 * colour.red + 0.587 * colour.green + 0.114 * colour.blue) / 255.0;
    return luminance < 0.4;
}

double plotPolarArea(const std::vector<double>& values)
{
    const std::size_t n = values.size();
    if (n < 2)
        return 0.0;
    std::vector<double> xs(n), ys(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double a = Radians(i * 360.0 / n);
        xs[i] = values[i] * std::cos(a);
        ys[i] = values[i] * std::sin(a);
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Vertex 0 pairs with the last one to close the polygon. The sum's sign depends on the
        // direction of travel, so its absolute value is halved: four values of 1 sum to -4 and
        // give area 2.
        const std::size_t previous = i == 0 ? n - 1 : i - 1;
        sum += (ys[previous] - ys[i]) * (xs[previous] + xs[i]);
    }
    return std::fabs(sum) / 2.0;
}

std::vector<double> plotPolarRingFractions(double radius)
{
    const double gap = radius > 199.0 ? 0.1 : 0.2;
    const int steps = static_cast<int>(std::lround(1.0 / gap));
    std::vector<double> fractions;
    // Counted in whole steps so that rounding never adds or drops a ring.
    for (int i = 0; i < steps; ++i)
        fractions.push_back(1.0 - i * gap);
    return fractions;
}

std::vector<int> plotSegmentLengths(int length, const std::vector<double>& values, double total)
{
    std::vector<int> lengths;
    if (total == 0.0)
        return lengths;
    // Each length is rounded alone, so they may not add up: three equal thirds of 100 give 33
    // each, 99 together.
    for (double v : values)
        lengths.push_back(plotToPixel(length * v / total));
    return lengths;
}

wxSize plotImageDrawSize(int surfaceWidth, int surfaceHeight, double width, double height, const wxSize& image)
{
    if (width == 0.0 && height == 0.0)
        return image;
    // An image without height counts as square; a 200 x 100 image at width 0.5, height 0 on a
    // 1000-wide surface is drawn 500 x 250.
    const double aspect = image.y > 0 ? static_cast<double>(image.x) / image.y : 1.0;
    double w = surfaceWidth * width;
    double h = surfaceHeight * height;
    if (width == 0.0)
        w = h * aspect;
    else if (height == 0.0)
        h = aspect > 0.0 ? w / aspect : 0.0;
    return wxSize(static_cast<int>(w), static_cast<int>(h));
}
