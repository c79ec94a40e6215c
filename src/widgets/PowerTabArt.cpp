/*
 * Measures and paints the tab strip of a wxAUI notebook. SetSizingInfo stores the tab width and
 * strip height that GetTabSize and DrawTab read later, so it has to run before tabs are drawn.
 * DrawTab takes its width from GetTabSize, which keeps painting and layout in step. SetColour
 * derives the shared pens and brush from the base colour; the active tab's colour is kept apart
 * from it. Captions are cut to the room left and coloured for contrast with the shade behind them.
 */
#include "widgets/PowerTabArt.h"

#include <wx/aui/auibook.h>
#include <wx/aui/dockart.h>
#include <wx/aui/framemanager.h>
#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// The contrast WCAG asks of normal-sized text at level AA.
constexpr float minimumCaptionContrast = 4.5f;

// Turns an sRGB channel into linear light from 0 to 1. The scale is far from even: 128 gives about
// 0.22, not one half. Channels up to 10 fall on the straight part of the curve.
float Linearised(unsigned char channel)
{
    const float s = static_cast<float>(channel) / 255.0f;
    return s <= 0.03928f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

int Dip(int value, const wxWindow* window)
{
    return wxWindow::FromDIP(value, window);
}

bool IsDarkAppearance()
{
    return wxSystemSettings::GetAppearance().IsDark();
}
}

float RelativeLuminance(const wxColour& colour)
{
    return 0.2126f * Linearised(colour.Red()) + 0.7152f * Linearised(colour.Green())
           + 0.0722f * Linearised(colour.Blue());
}

// The order of the colours does not matter. Equal colours give 1, black and white 1.05 / 0.05 =
// 21; the added 0.05 also keeps black from dividing by zero.
float ContrastRatio(const wxColour& a, const wxColour& b)
{
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Measures with the font selected in dc, so the caller selects the drawing font first.
wxString ShortenCaption(wxDC& dc, const wxString& caption, int room)
{
    if (dc.GetTextExtent(caption).x <= room)
        return caption;
    // Stays 0 when not even one character fits beside the dots; the result is then the dots alone,
    // even if they are wider than the room.
    size_t fitting = 0;
    for (size_t length = 1; length < caption.length(); ++length) {
        if (dc.GetTextExtent(caption.Left(length) + "...").x > room)
            break;
        fitting = length;
    }
    return caption.Left(fitting) + "...";
}

// The fonts are built from one another and need to be declared in this order in the class.
// Measuring uses the bold font, so a tab keeps its size when it becomes active. The fixed width
// holds until SetSizingInfo sets one.
PowerTabArt::PowerTabArt()
    : normalFont_(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)),
      selectedFont_(normalFont_.Bold()),
      measuringFont_(selectedFont_),
      fixedTabWidth_(Dip(100, nullptr))
{
    // A face of 240, 240, 240 is 45 away from white in sum and gets darkened; 235, 235, 235 is
    // exactly 60 away and stays.
    wxColour base = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // A near-white face would leave the tabs without a visible edge.
    if ((255 - base.Red()) + (255 - base.Green()) + (255 - base.Blue()) < 60)
        base = base.ChangeLightness(92);
    SetColour(base);
    activeColour_ = base;
}

// The copy carries fonts, colours, flags and sizes along; the caller owns it.
wxAuiTabArt* PowerTabArt::Clone()
{
    return new PowerTabArt(*this);
}

// A new base colour has to come through here, or the pens and the brush keep the old one. For
// ChangeLightness 100 means unchanged, less is darker and more is lighter.
void PowerTabArt::SetColour(const wxColour& colour)
{
    baseColour_ = colour;
    borderPen_ = wxPen(colour.ChangeLightness(75), 1, wxPENSTYLE_SOLID);
    baseColourPen_ = wxPen(colour, 1, wxPENSTYLE_SOLID);
    baseColourBrush_ = wxBrush(colour, wxBRUSHSTYLE_SOLID);
}

void PowerTabArt::SetSizingInfo(const wxSize& tabCtrlSize, size_t tabCount, wxWindow* window)
{
    // At one pixel per DIP and a total of 600, three tabs get 200 each, ten get 60 and are raised
    // to 100, and a single one is halved to 300 and then capped at 220.
    const int minimum = Dip(100, window);
    const int total = tabCtrlSize.x - Dip(4, window) - GetIndentSize();
    int width = minimum;
    if (tabCount > 0)
        width = total / static_cast<int>(tabCount);
    width = std::max(width, minimum);
    // The half-width bound comes after the minimum on purpose: one tab never
    // takes more than half the strip, however narrow the strip.
    if (width > total / 2)
        width = total / 2;
    fixedTabWidth_ = std::min(width, Dip(220, window));
    tabCtrlHeight_ = tabCtrlSize.y;
}

int PowerTabArt::GetIndentSize()
{
    return Dip(5, nullptr);
}

int PowerTabArt::GetBorderWidth(wxWindow* window)
{
    // The pane border size of the manager in charge of the window, or one pixel where there is no
    // manager or art.
    if (wxAuiManager* manager = wxAuiManager::GetManager(window))
        if (wxAuiDockArt* art = manager->GetArtProvider())
            return art->GetMetric(wxAUI_DOCKART_PANE_BORDER_SIZE);
    return 1;
}

void PowerTabArt::DrawBorder(wxDC& dc, wxWindow* window, const wxRect& rect)
{
    wxRect ring(rect);
    // Nested one-pixel frames, each inside the last. DrawRectangle uses the pen and brush already
    // selected in dc, so the caller chooses them.
    for (int i = GetBorderWidth(window); i > 0; --i) {
        dc.DrawRectangle(ring);
        ring.Deflate(1);
    }
}

// Ignores the active and close button states, so neither changes the layout. Leaves the measuring
// font selected in dc. xExtent must not be null; it receives the tab's full width, so neighbours
// do not overlap.
wxSize PowerTabArt::GetTabSize(wxDC& dc, wxWindow* window, const wxString& caption, const wxBitmapBundle& bitmap,
                               bool /*active*/, int /*closeButtonState*/, int* xExtent)
{
    dc.SetFont(measuringFont_);
    int width = dc.GetTextExtent(caption).x;
    // A fixed text with a descender, so that the height does not depend on the caption.
    int height = dc.GetTextExtent("ABCDEFXj").y;
    if (bitmap.IsOk()) {
        const wxSize bitmapSize = bitmap.GetPreferredLogicalSizeFor(window);
        width += bitmapSize.x + Dip(3, window);
        height = std::max(height, bitmapSize.y);
    }
    // DrawTab starts the content 8 DIP from the left, which leaves as much on the right. A 60
    // pixel caption with a 16 pixel bitmap makes 60 + 19 + 16 = 95 at one pixel per DIP.
    width += Dip(16, window);
    height += Dip(10, window);
    if (flags_ & wxAUI_NB_TAB_FIXED_WIDTH)
        width = fixedTabWidth_;
    *xExtent = width;
    return wxSize(width, height);
}

int PowerTabArt::GetBestTabCtrlSize(wxWindow* window, const wxAuiNotebookPageArray& pages,
                                    const wxSize& requiredBitmapSize)
{
    std::unique_ptr<wxDC> dc = window ? std::unique_ptr<wxDC>(new wxClientDC(window))
                                      : std::unique_ptr<wxDC>(new wxScreenDC);
    dc->SetFont(measuringFont_);
    // A bitmap of the required size stands in for every page's, so that
    // adding a page with another bitmap does not change the strip's height.
    wxBitmapBundle standIn;
    if (requiredBitmapSize.IsFullySpecified())
        standIn = wxBitmap(requiredBitmapSize);
    // Without pages this stays 0 and the strip asks for just the 2 pixels added below.
    int tallest = 0;
    for (size_t i = 0; i < pages.GetCount(); ++i) {
        const wxBitmapBundle& bitmap = standIn.IsOk() ? standIn : pages.Item(i).bitmap;
        int extent = 0;
        tallest = std::max(
            tallest, GetTabSize(*dc, window, "ABCDEFGHIj", bitmap, true, wxAUI_BUTTON_STATE_HIDDEN, &extent).y);
    }
    return tallest + 2;
}

void PowerTabArt::DrawBackground(wxDC& dc, wxWindow* /*window*/, const wxRect& rect)
{
    const bool dark = IsDarkAppearance();
    const wxColour top = baseColour_.ChangeLightness(dark ? 110 : 90);
    const wxColour bottom = baseColour_.ChangeLightness(dark ? 90 : 170);
    const bool tabsAtBottom = (flags_ & wxAUI_NB_BOTTOM) != 0;
    dc.GradientFillLinear(wxRect(rect.x, rect.y, rect.width + 2, tabsAtBottom ? rect.height : rect.height - 3), top,
                          bottom, wxSOUTH);
    // The band lies on the side facing the page. Starting at -1 and being 2 wider pushes its left
    // and right borders out of sight.
    dc.SetPen(borderPen_);
    if (tabsAtBottom) {
        dc.SetBrush(wxBrush(bottom, wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(-1, 0, rect.width + 2, 4);
    } else {
        dc.SetBrush(baseColourBrush_);
        dc.DrawRectangle(-1, rect.height - 4, rect.width + 2, 4);
    }
}

// A caption colour set for the active tab wins without a contrast check. Otherwise the system
// colour is kept if it is legible, and failing that the better of black and white is taken, which
// reaches at least about 4.58 on any background. White text on white has a ratio of 1 and turns
// black.
wxColour PowerTabArt::CaptionColour(bool active, const wxColour& background) const
{
    if (active && activeCaptionColour_.IsOk())
        return activeCaptionColour_;
    const wxColour system =
        wxSystemSettings::GetColour(active ? wxSYS_COLOUR_CAPTIONTEXT : wxSYS_COLOUR_INACTIVECAPTIONTEXT);
    if (ContrastRatio(system, background) >= minimumCaptionContrast)
        return system;
    return ContrastRatio(*wxWHITE, background) > ContrastRatio(*wxBLACK, background) ? *wxWHITE : *wxBLACK;
}

void PowerTabArt::DrawTab(wxDC& dc, wxWindow* window, const wxAuiNotebookPage& page, const wxRect& inRect,
                          int closeButtonState, wxRect* outTabRect, wxRect* /*outButtonRect*/, int* xExtent)
{
    const wxString measured = page.caption.empty() ? wxString("Xj") : page.caption;
    dc.SetFont(selectedFont_);
    const wxSize selectedText = dc.GetTextExtent(measured);
    dc.SetFont(normalFont_);
    const wxSize normalText = dc.GetTextExtent(measured);

    const wxSize tabSize = GetTabSize(dc, window, page.caption, page.bitmap, page.active, closeButtonState, xExtent);
    const int h = tabCtrlHeight_ - 3;
    const int w = tabSize.x;
    const int x = inRect.x;
    const int y = inRect.y + inRect.height - h;

    // Selected only now because GetTabSize has left its measuring font in dc; ShortenCaption and
    // DrawText below rely on this one.
    dc.SetFont(page.active ? selectedFont_ : normalFont_);
    const int textHeight = page.active ? selectedText.y : normalText.y;

    const int clipWidth = std::min(w, inRect.x + inRect.width - x);
    // The last row let through is y + h - 4, where the outline of a tab at the top has its base.
    dc.SetClippingRegion(x, y, clipWidth + 1, h - 3);

    const bool tabsAtBottom = (flags_ & wxAUI_NB_BOTTOM) != 0;
    // Runs from one page-side corner round to the other, with the two outer corners cut by 2
    // pixels. Points 0 and 5 lie on the page side in both layouts, which the base line below
    // relies on.
    wxPoint outline[6];
    if (tabsAtBottom) {
        outline[0] = wxPoint(x, y);
        outline[1] = wxPoint(x, y + h - 6);
        outline[2] = wxPoint(x + 2, y + h - 4);
        outline[3] = wxPoint(x + w - 2, y + h - 4);
        outline[4] = wxPoint(x + w, y + h - 6);
        outline[5] = wxPoint(x + w, y);
    } else {
        outline[0] = wxPoint(x, y + h - 4);
        outline[1] = wxPoint(x, y + 2);
        outline[2] = wxPoint(x + 2, y);
        outline[3] = wxPoint(x + w - 2, y);
        outline[4] = wxPoint(x + w, y + 2);
        outline[5] = wxPoint(x + w, y + h - 4);
    }
    const int drawnTop = outline[1].y;
    // Negative for tabs at the bottom, where point 1 lies below point 0, yet top plus half the
    // height is the middle either way. With h = 26 it is y + 2 + 10 for tabs at the top and y + 20
    // - 10 at the bottom.
    const int drawnHeight = outline[0].y - outline[1].y;

    const bool dark = IsDarkAppearance();
    wxColour captionBackground;
    if (page.active) {
        dc.SetPen(wxPen(activeColour_));
        dc.SetBrush(wxBrush(activeColour_));
        dc.DrawRectangle(x + 1, y + 1, w - 1, h - 4);

        const wxColour gradient = dark ? activeColour_.ChangeLightness(70) : *wxWHITE;
        captionBackground = gradient;
        dc.SetPen(wxPen(gradient));
        dc.SetBrush(wxBrush(gradient));
        // One pixel narrower on each side than the fill before it, so that a line of the active
        // colour remains at both edges.
        dc.DrawRectangle(x + 2, y + 1, w - 3, h - 4);

        dc.SetPen(wxPen(activeColour_));
        dc.DrawPoint(x + 2, y + 1);
        dc.DrawPoint(x + w - 2, y + 1);

        wxRect lower(x, y, w, h);
        lower.height /= 2;
        lower.x += 2;
        lower.width -= 3;
        lower.y += lower.height - 2;
        // wxNORTH starts at the bottom: the active colour is strongest there and fades upwards
        // into the fill above.
        dc.GradientFillLinear(lower, activeColour_, gradient, wxNORTH);
    } else {
        wxRect upper(x + 3, y + 2, w - 4, (h - 3) / 2 - 1);
        const wxColour top = dark ? activeColour_.ChangeLightness(70) : baseColour_;
        const wxColour bottom = dark ? baseColour_ : baseColour_.ChangeLightness(160);
        dc.GradientFillLinear(upper, bottom, top, wxNORTH);
        upper.y += upper.height - 1;
        // Equal end colours make this a flat fill for the lower half. It starts one row up, so no
        // gap shows between the halves.
        dc.GradientFillLinear(upper, baseColour_, baseColour_, wxSOUTH);
        captionBackground = baseColour_;
    }

    dc.SetPen(borderPen_);
    // A filled polygon would cover the shading just drawn.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawPolygon(6, outline);

    // The active tab opens into the page: its base line takes the page's colour.
    if (page.active) {
        dc.SetPen(tabsAtBottom ? wxPen(baseColour_.ChangeLightness(170), 1, wxPENSTYLE_SOLID) : baseColourPen_);
        // Starts one pixel in and leaves out its end point, so the side borders stay whole.
        dc.DrawLine(outline[0].x + 1, outline[0].y, outline[5].x, outline[5].y);
    }

    int captionX = x + Dip(8, window);
    wxRect bitmapArea;
    if (page.bitmap.IsOk()) {
        const wxBitmap bitmap = page.bitmap.GetBitmapFor(window);
        const wxSize size = bitmap.GetLogicalSize();
        bitmapArea = wxRect(x + Dip(8, window), drawnTop + drawnHeight / 2 - size.y / 2, size.x, size.y);
        dc.DrawBitmap(bitmap, bitmapArea.x, bitmapArea.y, true);
        captionX = bitmapArea.x + size.x + Dip(3, window);
    }

    // The room reaches to the tab's right edge: at one pixel per DIP, a 100 pixel tab with a 16
    // pixel bitmap leaves 100 - 27 = 73.
    const wxString shown = ShortenCaption(dc, page.caption, w - (captionX - x));
    const int captionTop = drawnTop + drawnHeight / 2 - textHeight / 2 - 1;
    dc.SetTextForeground(CaptionColour(page.active, captionBackground));
    dc.DrawText(shown, captionX, captionTop);

    if (page.active && window && wxWindow::FindFocus() == window) {
        const wxRect captionArea(captionX, captionTop, selectedText.x, selectedText.y);
        wxRect focus = captionArea;
        if (page.bitmap.IsOk())
            focus = shown.empty() ? bitmapArea : captionArea.Union(bitmapArea);
        focus.Inflate(2, 2);
        wxRendererNative::Get().DrawFocusRect(window, dc, focus, 0);
    }

    *outTabRect = wxRect(x, y, w, h);
    // Left in place, the clipping would confine whatever is drawn next on the same dc to this tab.
    dc.DestroyClippingRegion();
}
