#pragma once

#include <wx/panel.h>
#include <wx/spinctrl.h>

class ColourGauge;
class ControllerMPC;
class wxButton;
class wxSpinCtrlDouble;
class wxTextCtrl;

// The "Statistics" page: for the selected loop, its share of control cycles
// in QVL control since the usage counters were reset, and the standard
// deviation of its control error scored against the operator's target, each
// as text and as a colour gauge from "poor" to "good". The loop counts; the
// page reads its figures once a second (SetController) and passes the two
// "Reset" requests on. GUI thread only.
class ModelsPanel : public wxPanel
{
public:
    explicit ModelsPanel(wxWindow* parent);

    // The loop to show, or none; called by the status refresh every second.
    void SetController(ControllerMPC* loop);
    ControllerMPC* GetController() const { return controller_; }

private:
    wxSizer* CreateUsageBox();
    wxSizer* CreateDeviationBox();
    void OnResetUsageClick(wxCommandEvent& event);
    void OnTargetChanged(wxSpinDoubleEvent& event);
    void OnResetDeviationClick(wxCommandEvent& event);

    ControllerMPC* controller_ = nullptr;
    wxTextCtrl* startDate_ = nullptr;
    wxTextCtrl* usage_ = nullptr;
    wxButton* resetUsage_ = nullptr;
    ColourGauge* usageGauge_ = nullptr;
    wxSpinCtrlDouble* target_ = nullptr;
    wxTextCtrl* deviation_ = nullptr;
    wxButton* resetDeviation_ = nullptr;
    ColourGauge* scoreGauge_ = nullptr;
};
