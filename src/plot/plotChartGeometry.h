#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <vector>

// Geometry of the chart layers that place themselves on the drawing surface
// (sectors, rings, radar, texts, images), apart from any device context.
// Angles are in degrees, counter-clockwise.

struct plotSector
{
    double start = 0.0;
    double sweep = 0.0;
};

// Consecutive sectors from angle 0: each value takes value / total of fullAngle.
// Empty when total is 0 or there are no values.
std::vector<plotSector> plotSectorAngles(const std::vector<double>& values, double total, double fullAngle);

// The point at angle a and radius r of the half-ring gauge, where angle 0
// points left and 90 up: (cx - round(r cos a), cy - round(r sin a)).
wxPoint plotRingPoint(int cx, int cy, double radius, double angle);

// The closed outline of a ring sector: k + 1 points along the outer circle
// from start to start + sweep, then k + 1 back along the inner one, with k
// growing with the sweep (8, 16, 32 or 64).
std::vector<wxPoint> plotRingSectorPoints(int cx, int cy, double inner, double outer, double start, double sweep);

// Where a label of the given size starts relative to its anchor point on a
// circle at that angle, so that it sits outside the circle.
wxPoint plotLabelOffset(const wxSize& text, double angle);

// The extents a text of the given size takes when rotated by angle, as the
// chart layers use them for centring (may be negative).
wxSize plotRotatedExtent(const wxSize& text, double angle);

// Text anchors: horizontal 0 left, 1 centre, 2 right; vertical 1 centre, 4 bottom, others top.
wxPoint plotAnchorText(int x, int y, const wxSize& extent, int horizontalAnchor, int verticalAnchor);

struct plotRgb
{
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;
};

// A fully saturated colour of a hue (taken modulo 360) at a brightness 0..1.
plotRgb plotHueRgb(int hue, double brightness);

// Whether text on this colour needs a light colour to stand out (luminance below 0.4).
bool plotIsDark(const plotRgb& colour);

// Area of the radar polygon whose vertex i is value i at angle i * 360 / count.
double plotPolarArea(const std::vector<double>& values);

// Grid circles of a radar chart as fractions of its radius: steps of 0.1 from a
// radius of 200 pixels up, 0.2 below.
std::vector<double> plotPolarRingFractions(double radius);

// Pixel lengths of the segments of a stacked bar: round(length * value / total) each.
std::vector<int> plotSegmentLengths(int length, const std::vector<double>& values, double total);

// Drawn size of an image layer on a W x H surface: fractions of the surface,
// one of them 0 to keep the image's aspect ratio, both 0 for the image's own size.
wxSize plotImageDrawSize(int surfaceWidth, int surfaceHeight, double width, double height, const wxSize& image);
