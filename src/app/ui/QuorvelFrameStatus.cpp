// The main frame's status bar and its 1 s timer.
#include "app/ui/QuorvelFrame.h"

#include "app/ShellLayout.h"
#include "app/UsageReporter.h"
#include "views/ui/BitmapStatusBar.h"
#include "core/MessageList.h"

#include <algorithm>
#include <iterator>

void QuorvelFrame::BuildStatusBar()
{
    statusBar_ = new BitmapStatusBar(this, wxID_ANY, wxSTB_SIZEGRIP, "ID_STATUSBAR1");
    const int styles[STATUS_FIELD_COUNT] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL, wxSB_NORMAL};
    // The clock's field is as wide as its text needs in the present font, and
    // never narrower than its nominal width.
    int widths[STATUS_FIELD_COUNT];
    std::copy(std::begin(StatusFieldWidths), std::end(StatusFieldWidths), widths);
    const int clockText = statusBar_->GetTextExtent(FormatDateTime(wxDateTime(28, wxDateTime::Dec, 2026, 23, 58, 58), ' ')).x;
    widths[STATUS_CLOCK] = std::max(widths[STATUS_CLOCK], clockText + statusBar_->FromDIP(16));
    // The same for the modified mark, whose translation may be longer.
    const int modifiedText = statusBar_->GetTextExtent(_("Modified")).x;
    widths[STATUS_MODIFIED] = std::max(widths[STATUS_MODIFIED], modifiedText + statusBar_->FromDIP(16));
    statusBar_->SetFieldsCount(STATUS_FIELD_COUNT, widths);
    statusBar_->SetStatusStyles(STATUS_FIELD_COUNT, styles);
    SetStatusBar(statusBar_);
}

void QuorvelFrame::StartTimer()
{
    timer_ = std::make_unique<wxTimer>(this);
    Bind(wxEVT_TIMER, &QuorvelFrame::OnTimer, this, timer_->GetId());
    timer_->Start(1000);
}

void QuorvelFrame::OnTimer(wxTimerEvent&)
{
    ticks_.OnTick(IsTimerRunning());
}

void QuorvelFrame::SendUsageReport()
{
    // A due report is sent on the mail worker, never on this thread.
    ::SendUsageReport();
}

void QuorvelFrame::UpdateStatus()
{
    const wxString lamp = statusRefresh_ ? statusRefresh_() : wxString("ART_LED_OFF");
    if (statusLamp_.Change(lamp))
        statusBar_->SetStatusBitmap(STATUS_LAMP, lamp);
    statusBar_->SetStatusText(StatusClockText(now_()), STATUS_CLOCK);
}
