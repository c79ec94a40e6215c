#pragma once

#include "plot/plotAxisScale.h"
#include "plot/plotZoomWindow.h"

#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/object.h>
#include <wx/string.h>

#include <functional>

class plotBaseWindow;

// One axis of a plot window: its range from the data and a pair of fixed
// limits, a zoom window selecting part of that range, the mapping between
// values and pixels, and its drawing (line, ticks, labels, name, grid, zoom bar).
class plotAxis : public wxObject
{
public:
    plotAxis();
    plotAxis(plotBaseWindow* window, int orientation, double position, const wxString& name,
             unsigned char tickMode, unsigned char kind, bool utcLabels);
    ~plotAxis() override;

    // Recomputes the range; call after changing the flags, data range or fixed limits.
    void UpdateRange();
    // Fix one end (its automatic flag off) and recompute the range.
    void SetMin(double value);
    void SetMax(double value);

    void SetColour(const wxColour& colour) { colour_ = colour; }
    const wxColour& GetColour() const { return colour_; }

    // Draws the axis in the plot rectangle of its window's last render; colour
    // is the window's foreground colour, used for lines, ticks and the zoom bar.
    void Draw(wxDC& dc, const wxColour& colour, bool showZoomBar);

    wxString FormatLabel(double value, int precision) const;
    // For the date and time kinds, the value a tick's label shows instead of
    // the tick's own value (the trend window's time axis holds sample
    // positions and labels them with the samples' times); NaN leaves the
    // label empty. An empty function labels the values themselves.
    void SetLabelValueMap(std::function<double(double)> map) { labelValueMap_ = std::move(map); }
    wxString FormatDate(double value, const wxString& format) const;
    wxString FormatTime(double value, int kind, int precision) const;

    // The value under a pixel column (horizontal) or row (vertical) of the last render.
    double ValueAtPixel(int pixel) const;
    // "name: value" for the cursor read-outs.
    wxString CursorLabel(int pixel) const;
    // The visible range of the last Draw.
    void GetVisibleRange(double* min, double* max) const;
    // The range under the zoom window now; true when a window other than the full range applies.
    bool GetZoomedRange(double* min, double* max) const;
    // Position of a value as a fraction of the range.
    double ToFraction(double value) const;

    plotZoomWindow& ZoomWindow() { return zoom_; }
    const plotZoomWindow& ZoomWindow() const { return zoom_; }

    bool IsAutoMin() const { return autoMin_; }
    bool IsAutoMax() const { return autoMax_; }
    void SetAutoMin(bool on) { autoMin_ = on; }
    void SetAutoMax(bool on) { autoMax_ = on; }
    void SetDataRange(double min, double max);
    double GetDataMin() const { return dataMin_; }
    double GetDataMax() const { return dataMax_; }
    double GetFixedMin() const { return fixedMin_; }
    double GetFixedMax() const { return fixedMax_; }
    void SetFixedMin(double value) { fixedMin_ = value; }
    void SetFixedMax(double value) { fixedMax_ = value; }
    double GetRangeMin() const { return rangeMin_; }
    double GetRangeMax() const { return rangeMax_; }

    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    int GetOrientation() const { return orientation_; }
    double GetPosition() const { return position_; }
    void SetPosition(double position) { position_ = position; }
    unsigned char GetTickMode() const { return tickMode_; }
    void SetTickMode(unsigned char mode) { tickMode_ = mode; }
    unsigned char GetKind() const { return kind_; }
    void SetKind(unsigned char kind) { kind_ = kind; }
    bool HasUtcLabels() const { return utcLabels_; }
    void SetUtcLabels(bool utc) { utcLabels_ = utc; }
    const wxString& GetName() const { return name_; }
    void SetName(const wxString& name) { name_ = name; }
    const wxFont& GetNameFont() const { return nameFont_; }
    const wxFont& GetLabelFont() const { return labelFont_; }

private:
    bool IsHorizontal() const { return orientation_ == wxHORIZONTAL; }
    plotValueRange ZoomedRange() const;
    void DrawZoomBar(wxDC& dc, const wxRect& plot, int axisPixel);
    void DrawName(wxDC& dc, const wxRect& plot, int axisPixel, int gap);
    void DrawTicks(wxDC& dc, const wxColour& colour, const wxRect& plot, int axisPixel, int tickLength, int gap,
                   int precision);
    double TickPixel(double value, const wxRect& plot) const;
    bool MapsLabels() const;

    bool utcLabels_;
    bool autoMin_ = true;
    bool autoMax_ = true;
    bool visible_ = true;
    int orientation_;
    double dataMin_ = 0.0, dataMax_ = 1.0;
    double fixedMin_ = 0.0, fixedMax_ = 1.0;
    double rangeMin_ = 0.0, rangeMax_ = 1.0;
    double visibleMin_ = 0.0, visibleMax_ = 1.0;
    double position_;
    plotZoomWindow zoom_;
    unsigned char tickMode_;
    unsigned char kind_;
    wxString name_;
    plotBaseWindow* window_;
    wxColour colour_;
    wxFont nameFont_;
    wxFont labelFont_;
    std::function<double(double)> labelValueMap_;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(plotAxis);
};
