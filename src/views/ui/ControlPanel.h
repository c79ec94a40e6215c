#pragma once

#include "views/ControlPanelRules.h"

#include <wx/scrolwin.h>

#include <array>
#include <optional>
#include <vector>

class ControlPanelHost;
class ControllerMPC;
class ExtendedSpinCtrlDouble;
class TraceSetupFrame;
class plotLayerXY;
class plotStaticWindow;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;

// The operator's faceplate of one "QVL" loop, the "Control" page of the
// main frame's bottom notebook: the loop's mode on three buttons, its
// unfiltered values, the figures of the selected model with the learning LED,
// and the model's step responses with the prediction horizon. In simulation
// mode the entries and mode buttons are also the operator's inputs; outside
// it they only show. The status refresh hands it the selected loop once a
// second (SetController or RefreshFromLoop). GUI thread only; nothing here
// waits for a loop's control step. The page scrolls where its pane is smaller
// than its controls need (a small screen), so nothing overlaps or is cut.
class ControlPanel : public wxScrolledWindow
{
public:
    ControlPanel(wxWindow* parent, wxWindowID id, ControlPanelHost& host);
    // Saves the display settings; destroys the trace window, which saves its own.
    ~ControlPanel() override;

    // Shows the loop, or none, and refreshes the whole panel.
    void SetController(ControllerMPC* loop);
    // SetController with the loop the host has selected.
    void RefreshFromLoop();

    ControllerMPC* GetController() const { return controller; }
    // The mode shown: 0 MAN, 1 PID, 2 QVL, 3 none.
    int GetMode() const { return mode; }
    int GetModelKind() const { return modelKind; }
    // The art the learning LED shows.
    const wxString& GetLedArt() const { return ledArt; }
    // Why the shown loop holds its output; empty (and the line hidden) while
    // it does not.
    wxString GetHoldText() const;
    // The values the shown loop's script sets, which the loop uses instead
    // of the plant's; empty (and the line hidden) while it sets none.
    wxString GetScriptText() const;
    // The colour of a value set by the loop's script.
    static wxColour ScriptValueColour();
    const ZoomFactors& GetZoom() const { return zoom; }
    TraceSetupFrame* GetTraceWindow() const { return traceWindow; }
    plotStaticWindow* GetPlot() const { return plot_; }

    // Used by the actions: the live values into the entries, the plot, the
    // zoom buttons by the factors.
    void ShowValues();
    void ShowPlantValuesAfterReconnection(ControllerMPC& loop);
    void UpdatePlot();
    void UpdateZoomButtons();

private:
    // Construction (ControlPanel.cpp).
    void CreateControls();
    wxStaticText* CreateBannerLine(const wxString& name, const wxColour& colour);
    void ShowBannerLine(wxStaticText* line, const wxString& text);
    wxSizer* CreateEntryColumn();
    wxSizer* CreateModeBox();
    wxSizer* CreateSelectedModelBox();
    void BindHandlers();
    void PreparePlot();
    wxBitmap MakeModeBitmap(const wxString& text, const wxColour& colour) const;

    // The refresh (ControlPanelRefresh.cpp).
    void ClearLoop();
    void SetLed(const wxString& art);
    void ShowHold(const wxString& text);
    void UpdateModeButtons();
    void UpdateModelChoice();
    void ShowReadouts();
    void ResetEntries();
    void ActivateEntries();
    // None for a value the plant has not given (see SignalNumber).
    std::optional<double> GetSignalValue(const wxString& role, wxString& units) const;
    // The value the shown loop's script sets for the role; none while the
    // loop uses the plant's.
    std::optional<double> GetScriptValue(const wxString& role) const;
    // A value set by the script is written in its own colour, with a tip
    // that says so; `window` shows whether it is marked.
    static void MarkScriptValue(wxWindow* window, bool scripted);
    static bool IsScriptValueMarked(const wxWindow* window);
    void ShowScriptValues();
    void ShowEntryValue(ExtendedSpinCtrlDouble* entry, const wxString& role, int rangeIndex, bool openForMode);
    void ShowCurve(plotLayerXY* layer, const std::vector<double>& response, bool shown);
    void SetAxisRange(int axis, double minimum, double maximum);

    // The actions (ControlPanelActions.cpp).
    void OnApply(wxCommandEvent& event);
    void OnModeButton(wxCommandEvent& event);
    void OnModelChoice(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnLoad(wxCommandEvent& event);
    void OnErase(wxCommandEvent& event);
    void OnCase(wxCommandEvent& event);
    void OnZoom(wxCommandEvent& event);
    void OnEditTraces(wxCommandEvent& event);
    void OnShowGrid(wxCommandEvent& event);
    void OnShow(wxShowEvent& event);
    void OnTraceColour(wxCommandEvent& event);
    void WriteModeRequest(int requested);
    // One write through the host; false, and nothing written, without a
    // loop or when the loop's output group has no such signal.
    bool WriteSignal(const wxAny& value, const wxString& role);
    void ApplyGridStyle();
    void ReportFailures(const std::vector<wxString>& failures);

    ControlPanelHost& host_;

    // State.
    bool simulation;
    int mode = noMode;
    // The entries the mode opens to the operator; all closed between a
    // mode change's reset and its activation.
    EntryStates modeEntries;
    PlantEntriesAfterReconnection reconnection_;
    ControllerMPC* controller = nullptr;
    ControllerMPC* lastPlotted = nullptr;
    LearningLed led;
    wxString ledArt = "wxART_WX_LOGO";
    int lastHorizon = -1;
    ZoomFactors zoom{2, 2};
    int modelKind = 0;
    int lastKind = -1;
    bool modelChanged = false;
    bool tracesPlaced = false;
    std::vector<double> controlResponse;
    std::vector<double> learningResponse;
    std::vector<double> estimateResponse;

    // The line that says why the loop holds its output.
    wxStaticText* holdText_ = nullptr;
    // The line that names the values the loop's script sets.
    wxStaticText* scriptText_ = nullptr;

    // Entries.
    wxStaticText* pvText_ = nullptr;
    ExtendedSpinCtrlDouble* spEntry_ = nullptr;
    ExtendedSpinCtrlDouble* cvEntry_ = nullptr;
    std::array<ExtendedSpinCtrlDouble*, 3> extEntries_{};
    wxButton* applyButton_ = nullptr;

    // Mode buttons and their bitmaps: MAN off, MAN on, PID off, PID on,
    // QVL off, QVL on.
    std::array<wxBitmapButton*, 3> modeButtons_{};
    std::array<wxBitmap, 6> modeBitmaps;

    // Selected model: choice, readouts, LED.
    wxChoice* modelChoice_ = nullptr;
    wxStaticBitmap* ledBitmap_ = nullptr;
    wxTextCtrl* learnGain_ = nullptr;
    wxTextCtrl* controlGain_ = nullptr;
    wxTextCtrl* learnUpdates_ = nullptr;
    wxTextCtrl* controlUpdates_ = nullptr;
    wxTextCtrl* learnAccuracy_ = nullptr;
    wxTextCtrl* controlAccuracy_ = nullptr;

    // Actions and display.
    wxButton* saveButton_ = nullptr;
    wxButton* loadButton_ = nullptr;
    wxButton* eraseButton_ = nullptr;
    wxButton* caseButton_ = nullptr;
    wxBitmapButton* zoomInY_ = nullptr;
    wxBitmapButton* zoomOutX_ = nullptr;
    wxBitmapButton* zoomReset_ = nullptr;
    wxBitmapButton* zoomInX_ = nullptr;
    wxBitmapButton* zoomOutY_ = nullptr;
    wxButton* editTraces_ = nullptr;
    wxCheckBox* showGrid_ = nullptr;

    // The plot and its four curves (owned by the plot), in trace order.
    plotStaticWindow* plot_ = nullptr;
    plotLayerXY* controlLayer = nullptr;
    plotLayerXY* learningLayer = nullptr;
    plotLayerXY* estimateLayer = nullptr;
    plotLayerXY* horizonLayer = nullptr;
    TraceSetupFrame* traceWindow = nullptr;
};
