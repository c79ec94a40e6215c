#pragma once

#include "app/HttpsDownload.h"

#include <wx/dialog.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class wxButton;
class wxGauge;

// "Downloading": a progress gauge and "Cancel" over one transfer that runs on
// a worker thread. The GUI thread keeps serving events in the dialog's modal
// loop; the worker reports progress and its end through queued calls.
class DownloadDlg : public wxDialog
{
public:
    using Job = std::function<DownloadResult(DownloadControl&)>;

    DownloadDlg(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    ~DownloadDlg() override;

    // Runs `job` on the worker while the dialog is shown modally; returns
    // the job's result once it has ended (Cancel ends it early).
    // A dialog runs one job.
    DownloadResult Run(Job job);

private:
    void OnCancel(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnProgress(int percent);
    void OnFinished(const DownloadResult& result);

    wxGauge* gauge_ = nullptr;
    wxButton* cancel_ = nullptr;
    std::shared_ptr<DownloadControl> control_ = std::make_shared<DownloadControl>();
    std::atomic<int> shownPercent_{-2};
    std::optional<DownloadResult> result_;
    std::thread worker_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
