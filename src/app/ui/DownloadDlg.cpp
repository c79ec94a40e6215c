/*
 * Runs one transfer on a worker thread while a modal loop keeps the GUI alive. The two sides share
 * a DownloadControl: the GUI sets its cancel flag, and the worker calls its progress function.
 * Progress and the final result travel back as calls queued to the GUI thread, where the result is
 * stored and the modal loop ended. Each queued call holds a weak pointer to alive_ and does
 * nothing once the dialog is gone.
 */
#include "app/ui/DownloadDlg.h"

#include "app/UpdateSources.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/sizer.h>

DownloadDlg::DownloadDlg(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&)
    : wxDialog(parent, id, _("Downloading"), wxDefaultPosition, wxDefaultSize, wxCAPTION, "dialog")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL, wxDefaultValidator,
                         "gauge");
    gauge_->SetMinSize(wxSize(FromDIP(320), -1));
    sizer->Add(gauge_, 1, wxALL | wxALIGN_CENTER_HORIZONTAL, 25);
    cancel_ = new wxButton(this, wxID_ANY, _("Cancel"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           "button");
    sizer->Add(cancel_, 0, wxALL | wxALIGN_RIGHT, 5);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
    // Escape and a close request cancel the transfer; the dialog ends when
    // the worker has stopped, never before.
    SetEscapeId(cancel_->GetId());
    cancel_->Bind(wxEVT_BUTTON, &DownloadDlg::OnCancel, this);
    Bind(wxEVT_CLOSE_WINDOW, &DownloadDlg::OnClose, this);
}

DownloadDlg::~DownloadDlg()
{
    control_->cancel = true;
    if (worker_.joinable())
        worker_.join(); // the job has reported, or stops at its next progress call
}

DownloadResult DownloadDlg::Run(Job job)
{
    PrepareHttps();
    std::weak_ptr<int> alive = alive_;
    // Set before the thread starts, so the worker never sees it half assigned.
    control_->progress = [this, alive](std::int64_t received, std::int64_t expected) {
        const int percent = ProgressPercent(received, expected);
        // Runs on the worker, hence the atomic. Reports of 41, 41 and 42 queue two events; the
        // starting value of -2 lets a first report of 0 through.
        if (shownPercent_.exchange(percent) == percent)
            return; // nothing new to show: no event
        wxTheApp->CallAfter([this, alive, percent] {
            if (alive.lock())
                OnProgress(percent);
        });
    };
    worker_ = std::thread([this, alive, job = std::move(job), control = control_] {
        const DownloadResult result = job(*control);
        wxTheApp->CallAfter([this, alive, result] {
            if (alive.lock())
                OnFinished(result);
        });
    });
    // A job that ends before this loop starts is not lost: its queued call waits until the loop
    // handles events.
    ShowModal();
    if (!result_)
        return {DownloadStatus::Cancelled, _("The transfer was cancelled.")};
    return *result_;
}

void DownloadDlg::OnCancel(wxCommandEvent&)
{
    control_->cancel = true;
    cancel_->Disable();
}

void DownloadDlg::OnClose(wxCloseEvent& event)
{
    control_->cancel = true;
    if (event.CanVeto())
        event.Veto();
}

void DownloadDlg::OnProgress(int percent)
{
    if (percent < 0)
        gauge_->Pulse(); // the server gave no size
    else
        gauge_->SetValue(percent);
}

void DownloadDlg::OnFinished(const DownloadResult& result)
{
    // Stored before the modal loop ends, because Run reads result_ as soon as ShowModal returns.
    result_ = result;
    if (IsModal())
        EndModal(result.ok() ? wxID_OK : wxID_CANCEL);
}
