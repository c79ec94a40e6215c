// A trending page's toolbar: files, zoom and scroll, live and historical display.
#include "trending/ui/TrendingPanel.h"

#include "plot/plotAxis.h"
#include "plot/plotDynamicWindow.h"
#include "plot/plotTrendGeometry.h"

#include <wx/artprov.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

// Builds the page's toolbar and turns its clicks into zoom, scroll, file and pause calls on the
// trend window. OnTool reads the Shift key and splits the work: horizontal zooming goes mostly
// through the helpers here, which move the zoom window of axis 0 (time) in fractions of the axis
// from 0 to 1, and vertical zooming goes to the trend's own ZoomStep and ScrollZoom. SetLiveTools
// keeps one of the Live and Historical buttons enabled at a time. CreateTools has to run before
// it, as it makes tools_.
void TrendingPanel::CreateTools()
{
    tools_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTB_HORIZONTAL, "toolbar");
    const wxSize size(20, 20);
    const auto add = [this, size](int id, const wxString& help, const wxArtID& art) {
        tools_->AddTool(id, wxString(), wxArtProvider::GetBitmapBundle(art, wxART_TOOLBAR, size), help);
    };
    add(toolImport, _("Import data file"), wxART_FILE_OPEN);
    add(toolExport, _("Export CSV file"), wxART_FILE_SAVE_AS);
    tools_->AddSeparator();
    add(toolResetView, _("Reset view in both axes"), wxART_REFRESH);
    add(toolViewAll, _("View all, press Shift for vertical"), wxART_FULL_SCREEN);
    add(toolZoomIn, _("Zoom in\nHint: Use Ctrl+mouse wheel\nAdd Shift for vertical"), wxART_PLUS);
    add(toolZoomOut, _("Zoom out\nHint: Use Ctrl+mouse wheel\nAdd Shift for vertical"), wxART_MINUS);
    add(toolFirst, _("Go to first, press Shift for vertical"), wxART_GOTO_FIRST);
    add(toolOlder, _("See older\nHint: Use mouse wheel\nAdd Shift for vertical"), wxART_GO_BACK);
    add(toolNewer, _("See newer\nHint: Use mouse wheel\nAdd Shift for vertical"), wxART_GO_FORWARD);
    add(toolLast, _("Go to last, press Shift for vertical"), wxART_GOTO_LAST);
    tools_->AddSeparator();
    // This id and the next are not stock wx art, so a registered art provider has to know them or
    // the buttons get no picture.
    add(toolLive, _("Live"), "ART_PLAY");
    add(toolHistorical, _("Historical mode (left mouse click will let you measure signal values)"), "ART_PAUSE");
    tools_->Realize();
    // The page starts live, and the disabled button is the one for the state already in force.
    tools_->EnableTool(toolLive, false);
}

// Changes the buttons only; pausing or resuming the trend is up to the caller.
void TrendingPanel::SetLiveTools(bool live)
{
    tools_->EnableTool(toolLive, !live);
    tools_->EnableTool(toolHistorical, live);
}

void TrendingPanel::TogglePauseTools(wxCommandEvent& event)
{
    SetLiveTools(event.GetInt() == 0);
}

void TrendingPanel::ZoomTime(bool in)
{
    plotZoomWindow& zoom = trend_->GetAxis(0)->ZoomWindow();
    const double end = zoom.GetEnd();
    const double span = zoom.GetSpan();
    // The right end stays put and the span halves or doubles: 0.6..1.0 becomes 0.8..1.0 zooming in
    // and 0.2..1.0 zooming out. The floor at 0 lets a zoom out near the left edge stop there
    // instead of being refused.
    const double start = in ? end - span / 2.0 : std::max(0.0, end - 2.0 * span);
    // Set refuses a window outside 0 <= start < end <= 1.
    if (zoom.Set(start, end))
        Refresh();
}

// The time axis spans the ring buffers' whole capacity, of which the samples
// recorded so far may fill only the right-hand end: "View all" and "Go to
// first" work on those samples, not on the empty rest.
void TrendingPanel::ViewAllRecorded()
{
    const plotTimeWindow all =
        plotRecordedWindow(trend_->GetCapacity(), trend_->GetRecordedCount(), resetViewSamples);
    if (trend_->GetAxis(0)->ZoomWindow().Set(all.start, all.end))
        trend_->Refresh();
}

void TrendingPanel::GoToFirstRecorded()
{
    plotZoomWindow& zoom = trend_->GetAxis(0)->ZoomWindow();
    const double span = zoom.GetSpan();
    const double start = plotFirstRecordedStart(trend_->GetCapacity(), trend_->GetRecordedCount(), span);
    // The span is kept, so this only moves the view; if Set refuses the window, the old view stays
    // and nothing is redrawn.
    if (zoom.Set(start, start + span))
        trend_->Refresh();
}

void TrendingPanel::OnTool(wxCommandEvent& event)
{
    // A command event carries no modifier keys, so Shift is read from the keyboard while the click
    // is handled.
    const int orientation = wxGetKeyState(WXK_SHIFT) ? wxVERTICAL : wxHORIZONTAL;
    const bool vertical = orientation == wxVERTICAL;
    switch (event.GetId()) {
    case toolImport:
        ImportData();
        break;
    case toolExport:
        ExportCsv();
        break;
    case toolResetView:
        // Shows the newest resetViewSamples at the right-hand end: a capacity four times as large
        // gives 0.75..1.0. The casts matter, since an integer division would give 0 here.
        trend_->GetAxis(0)->ZoomWindow().Set(1.0 - double(resetViewSamples) / double(trend_->GetCapacity()), 1.0);
        trend_->ZoomStep(0, 0.0, wxVERTICAL);
        Refresh();
        break;
    case toolViewAll:
        if (vertical)
            trend_->ZoomStep(0, 0.0, orientation);
        else
            ViewAllRecorded();
        break;
    case toolZoomIn:
    case toolZoomOut:
        if (vertical)
            trend_->ZoomStep(event.GetId() == toolZoomIn ? 1 : 2, trend_->GetAxis(1)->ZoomWindow().GetCentre(),
                             wxVERTICAL);
        else
            ZoomTime(event.GetId() == toolZoomIn);
        break;
    case toolFirst:
        if (vertical)
            trend_->ScrollZoom(0, orientation);
        else
            GoToFirstRecorded();
        break;
    case toolOlder:
    case toolNewer:
    case toolLast:
        // The distance from toolFirst is the scroll step, toolFirst itself being the 0 passed
        // above, so the order of these ids must not change.
        trend_->ScrollZoom(event.GetId() - toolFirst, orientation);
        break;
    case toolLive:
        SetLiveTools(true);
        // Resuming appends the pending samples, clears the cursors and refreshes.
        if (trend_->IsPaused())
            trend_->ResumeAll();
        break;
    case toolHistorical:
        SetLiveTools(false);
        if (!trend_->IsPaused())
            trend_->PauseAll();
        break;
    default:
        // Lets other handlers see commands that are not the toolbar's.
        event.Skip();
        break;
    }
}
