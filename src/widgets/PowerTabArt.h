#pragma once

#include <wx/aui/tabart.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

// Relative luminance of an sRGB colour and the contrast ratio of two colours
// (1 for equal colours up to 21 for black on white), as the web accessibility
// guidelines define them; the tab captions use them to stay readable.
float RelativeLuminance(const wxColour& colour);
float ContrastRatio(const wxColour& a, const wxColour& b);

// The caption shortened to fit `room` pixels in the DC's font: the longest
// prefix that still fits with "..." appended, "..." alone at the least.
wxString ShortenCaption(wxDC& dc, const wxString& caption, int room);

// Tabs of the property panel's notebook: the toolkit's generic look without
// any tab buttons (no close button, no window list), with an optional fixed
// colour for the active tab's caption. Colours are taken once, when the art
// is made; only the gradients follow a later switch between light and dark.
// GUI thread only.
class PowerTabArt : public wxAuiTabArt
{
public:
    PowerTabArt();

    wxAuiTabArt* Clone() override;
    void SetFlags(unsigned int flags) override { flags_ = flags; }
    void SetSizingInfo(const wxSize& tabCtrlSize, size_t tabCount, wxWindow* window = nullptr) override;

    void SetNormalFont(const wxFont& font) override { normalFont_ = font; }
    void SetSelectedFont(const wxFont& font) override { selectedFont_ = font; }
    void SetMeasuringFont(const wxFont& font) override { measuringFont_ = font; }
    void SetColour(const wxColour& colour) override;
    void SetActiveColour(const wxColour& colour) override { activeColour_ = colour; }
    // The active tab's caption colour whatever its background; an invalid
    // colour returns the caption to the contrast rule.
    void SetActiveCaptionColour(const wxColour& colour) { activeCaptionColour_ = colour; }

    void DrawBorder(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& inRect,
                 int closeButtonState, wxRect* outTabRect, wxRect* outButtonRect, int* xExtent) override;
    void DrawButton(wxDC&, wxWindow*, const wxRect&, int, int, int, wxRect*) override {}
    wxSize GetTabSize(wxDC& dc, wxWindow* window, const wxString& caption, const wxBitmapBundle& bitmap,
                      bool active, int closeButtonState, int* xExtent) override;
    int ShowDropDown(wxWindow*, const wxAuiNotebookPageArray&, int) override { return -1; }
    int GetIndentSize() override;
    int GetBorderWidth(wxWindow* window) override;
    int GetAdditionalBorderSpace(wxWindow*) override { return 0; }
    int GetBestTabCtrlSize(wxWindow* window, const wxAuiNotebookPageArray& pages,
                           const wxSize& requiredBitmapSize) override;

    int GetFixedTabWidth() const { return fixedTabWidth_; }

private:
    wxColour CaptionColour(bool active, const wxColour& background) const;

    wxFont normalFont_;
    wxFont selectedFont_;
    wxFont measuringFont_;
    wxColour baseColour_;
    wxPen baseColourPen_;
    wxPen borderPen_;
    wxBrush baseColourBrush_;
    wxColour activeColour_;
    wxColour activeCaptionColour_;
    int fixedTabWidth_;
    int tabCtrlHeight_ = 0;
    unsigned int flags_ = 0;
};
