#pragma once

#include "plot/plotLayer.h"

#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <vector>

// Drawing styles of an XY layer.
enum plotXYStyle : int
{
    plotXYLines = 0,
    plotXYFirstMarker = 1,
    plotXYLastMarker = 17,
    plotXYBars = 18
};

// A labelled vertical line at an x value.
struct plotAnnotation
{
    double x = 0.0;
    wxString text;
};

// A series of (x, y) points against the window's axis 0 and one of its
// vertical axes, drawn as connected lines, as markers of one of seventeen
// shapes, or as bars; optionally with labelled vertical lines.
class plotLayerXY : public plotLayerData
{
public:
    plotLayerXY();
    plotLayerXY(const wxPen& pen, unsigned char yAxis, int style);

    // Copies both series, the longer cut to the length of the shorter.
    void SetData(const std::vector<double>& x, const std::vector<double>& y);
    // y values at x0, x0 + dx, ...
    void SetDataSpaced(const std::vector<double>& y, double x0, double dx);
    void RecomputeBounds();
    // Empties the points; bounds and annotations stay.
    void Clear() override;
    std::size_t LowerIndex(double x) const;
    std::size_t UpperIndex(double x) const;
    void SortByX();
    // Fills out with count, first x, fitted y there, last x, fitted y there,
    // intercept, slope, correlation, mean x and mean y; false when no line fits.
    bool LinearRegression(std::vector<double>& out) const;
    // Writes the points as CSV (locale's decimal separator); false when the file cannot be written.
    bool ExportCsv(const wxString& path, const wxString& xName, const wxString& yName, wxChar separator,
                   bool withBom) const;

    void Draw(wxDC& dc) override;
    // One marker of the given style around point, with the DC's current pen.
    void DrawMarker(wxDC& dc, wxPoint point, int style);

    const std::vector<double>& GetX() const { return x_; }
    const std::vector<double>& GetY() const { return y_; }
    double GetXMin() const { return xMin_; }
    double GetXMax() const { return xMax_; }
    double GetYMin() const { return yMin_; }
    double GetYMax() const { return yMax_; }
    unsigned char GetYAxis() const { return yAxis_; }
    int GetStyle() const { return style_; }
    void SetStyle(int style) { style_ = style; }
    const wxPen& GetPen() const { return pen_; }
    void SetPen(const wxPen& pen);
    void SetPenColour(const wxColour& colour) { pen_.SetColour(colour); }
    const wxBrush& GetBrush() const { return brush_; }
    void SetBrush(const wxBrush& brush) { brush_ = brush; }
    double GetBarWidth() const { return barWidth_; }
    void SetBarWidth(double fraction) { barWidth_ = fraction; }
    double GetBarOffset() const { return barOffset_; }
    void SetBarOffset(double fraction) { barOffset_ = fraction; }
    std::vector<plotAnnotation>& Annotations() { return annotations_; }
    void SetAnnotationColours(const wxColour& text, const wxColour& background);
    void SetAnnotationFont(const wxFont& font);

private:
    void DrawPoints(wxDC& dc, const wxRect& plot, std::size_t first, std::size_t last, double vx0, double sx,
                    double vy0, double sy, double zoomFactor);
    void DrawAnnotations(wxDC& dc, const wxRect& plot, double vx0, double vx1, double sx);

    double xMin_ = 0.0, xMax_ = 0.0, yMin_ = 0.0, yMax_ = 0.0;
    double barWidth_ = 0.5;
    double barOffset_ = 0.0;
    wxPen pen_;
    wxBrush brush_;
    unsigned char yAxis_;
    int style_;
    wxColour annotationText_;
    wxColour annotationBackground_;
    wxFont annotationFont_;
    wxFont scaledAnnotationFont_;
    int fontWidth_ = 0;
    std::vector<double> x_;
    std::vector<double> y_;
    std::vector<plotAnnotation> annotations_;

    wxDECLARE_DYNAMIC_CLASS(plotLayerXY);
};
