#pragma once

#include "views/PropertyPageRules.h"

#include <wx/panel.h>

class PropertyPage;
class wxAuiNotebook;
class wxButton;
class wxPGProperty;
class wxPropertyGrid;
class wxPropertyGridEvent;

// The "Properties" pane: a notebook of property pages, 0 the selected loop's
// controller page, 1 "Trending", 2 "Simulator" (simulation mode only). The
// panel builds the pages and keeps each page's apply button in step with its
// grid; what the grids hold and what the buttons do belongs to others (the
// page fillers and the main frame, which binds the buttons by their ids).
class PropertyPanel : public wxPanel
{
public:
    // Program-wide control identifiers, allocated once before any window.
    static const wxWindowID ID_DEPLOY;
    static const wxWindowID ID_RESET;
    static const wxWindowID ID_HOLD;
    static const wxWindowID ID_ANALYSIS;
    static const wxWindowID ID_TRENDING_APPLY;
    static const wxWindowID ID_SIM_APPLY;
    static const wxWindowID ID_SIM_RESET;
    static const wxWindowID ID_SIM_ANALYSIS;
    static const wxWindowID ID_CONTROLLER_GRID;
    static const wxWindowID ID_TRENDING_GRID;
    static const wxWindowID ID_SIMULATOR_GRID;

    PropertyPanel(wxWindow* parent, wxWindowID id, bool withSimulatorPage, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~PropertyPanel() override;

    // The grid of an existing page (0 and 1 always, 2 only with the simulator page).
    wxPropertyGrid* GetGrid(int page) const;
    // The first row of that name on the pages in index order (a composite
    // row's child by "parent.child"); null when none holds it.
    wxPGProperty* FindProperty(const wxString& name) const;
    int GetSelection() const;
    // Shows the page without the notebook's page-change notifications.
    void SelectPage(int page);
    // Clears the page's modified marks and disables its apply button.
    void ClearModified(int page);

    // Reset, Hold and "QVL Analysis" act on the selected loop: enabled only
    // while there is one.
    void EnableLoopActions(bool enable);
    // The Hold button tells whether the selected loop is held: it then reads
    // "Resume" and releases the hold.
    void ShowHeld(bool held);

    bool HasSimulatorPage() const { return simulatorApply_ != nullptr; }
    wxButton* GetApplyButton(int page) const;

private:
    PropertyPage* BuildControllerPage();
    PropertyPage* BuildTrendingPage();
    PropertyPage* BuildSimulatorPage();
    wxButton* MakeButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& tooltip);
    void OnGridChanged(wxPropertyGridEvent& event);
    void MirrorApplyStates();

    wxButton* analysis_ = nullptr;
    wxButton* deploy_ = nullptr;
    wxButton* reset_ = nullptr;
    wxButton* hold_ = nullptr;
    wxButton* trendingApply_ = nullptr;
    wxButton* simulatorAnalysis_ = nullptr;
    wxButton* simulatorApply_ = nullptr;
    wxButton* simulatorReset_ = nullptr;
    wxAuiNotebook* notebook_ = nullptr;
    ApplyButtonStates applyStates_;
};
