#pragma once

#include "views/ModelPageRules.h"

#include <wx/panel.h>

#include <array>
#include <vector>

class plotStaticWindow;
class wxBitmapButton;
class wxSpinCtrlDouble;
class wxStaticText;

// One model page of the process-case viewer: the model's five edited
// estimates, its update count and gain, and a plot of two step responses
// (from the learned coefficients, green, and from the dead time and time
// constant, grey) with a stepwise zoom of both axes. The page computes
// nothing: the viewer gives it values and curves and reads the fields back.
class ModelPanel : public wxPanel
{
public:
    // Zoom buttons, the same on every page.
    static const wxWindowID ID_XZOOM_OUT;
    static const wxWindowID ID_XZOOM_IN;
    static const wxWindowID ID_YZOOM_OUT;
    static const wxWindowID ID_YZOOM_IN;

    ModelPanel(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

    // Shows the values without change events (each clamped to its field's
    // range) and the two curves, x counting samples from 0.
    void SetValues(double delta, double deltaPv, double deadTime, double tau, double duration, unsigned updates,
                   double gain, const std::vector<double>& modelCurve, const std::vector<double>& estimateCurve);
    // The five fields as they stand (delta, DeltaPV, dead time, tau, duration).
    std::array<double, MODEL_FIELD_COUNT> GetFieldValues() const;
    wxSpinCtrlDouble* GetField(ModelField field) const { return fields_[field]; }

    void UpdateZoomButtons();
    void OnZoomButton(wxCommandEvent& event);

    const ModelZoom& GetZoom() const { return zoom_; }
    plotStaticWindow* GetPlot() const { return plot_; }
    wxString GetUpdatesText() const;
    wxString GetGainText() const;

private:
    wxSizer* BuildFields();
    wxSizer* BuildPlotColumn();
    void ConfigurePlot();
    void ApplyZoom();

    wxString modelName_;
    ModelZoom zoom_;
    std::array<wxSpinCtrlDouble*, MODEL_FIELD_COUNT> fields_{};
    wxStaticText* updates_ = nullptr;
    wxStaticText* gain_ = nullptr;
    plotStaticWindow* plot_ = nullptr;
    wxBitmapButton* xOut_ = nullptr;
    wxBitmapButton* xIn_ = nullptr;
    wxBitmapButton* yOut_ = nullptr;
    wxBitmapButton* yIn_ = nullptr;
};
