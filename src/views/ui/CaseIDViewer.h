#pragma once

#include "controller/ProcessCase.h"
#include "views/CaseViewerRules.h"

#include <wx/dialog.h>

#include <array>

class ControllerMPC;
class ModelPanel;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxNotebook;
class wxStaticText;
class wxTextCtrl;

// The modal dialog in which an engineer inspects and keeps the process cases
// of one loop: it opens on the loop's running tuning, shows each included
// model on its page, saves the edited case under a number 1..99, loads a
// saved case to view and edit, and deletes one.
//
// It works on its own copy of the loop's current case, taken under the
// loop's lock: the loop's control thread loads a new case into the loop's
// record whenever "Case_ID" changes. Saving saves that copy; the cases file
// changes only through the loop's case operations. GUI thread only.
class CaseIDViewer : public wxDialog
{
public:
    static const wxWindowID ID_TEXTCTRL1;
    static const wxWindowID ID_STATICTEXT18;
    static const wxWindowID ID_CHECKBOX1;
    static const std::array<wxWindowID, 5> ID_EXT_CHECKBOXES; // ID_CHECKBOX3 .. ID_CHECKBOX7
    static const wxWindowID ID_NOTEBOOK1;
    static const wxWindowID ID_BUTTON1;
    static const wxWindowID ID_TEXTCTRL10;
    static const wxWindowID ID_BUTTON2;
    static const wxWindowID ID_CHOICE1;
    static const wxWindowID ID_BUTTON3;
    static const wxWindowID ID_BUTTON4;
    static const wxWindowID ID_CHOICE2;

    // The id argument is not used: the dialog takes an automatic one.
    CaseIDViewer(wxWindow* parent, wxWindowID id, ControllerMPC& loop);
    ~CaseIDViewer() override;

    void ShowCurrentCase();
    void UpdateModelPages();
    void ShowModel(ModelPanel* page, int kind, double delta, double deltaPv, double deadTime, double tau,
                   double duration, unsigned updates, double gain);
    void RefreshSavedIds();
    int GetSelectedId() const;

    void OnIncludeModel(wxCommandEvent& event);
    void OnGenerateAnalysis(wxCommandEvent& event);
    void OnSaveAsId(wxCommandEvent& event);
    void OnEditId(wxCommandEvent& event);
    void OnDeleteId(wxCommandEvent& event);

    ControllerMPC& GetLoop() const { return loop_; }
    // The viewer's copy of the case, as shown and as it will be saved.
    ProcessCase& GetCase() { return record_; }
    wxTextCtrl* GetAdviceText() const { return advice_; }
    ModelPanel* GetModelPage(std::size_t page) const { return pages_[page]; }
    int GetShownCase() const { return shownCase_; }
    const SavedCaseIds& GetSavedIds() const { return savedIds_; }

private:
    // CaseIDViewerLayout.cpp
    void BuildControls();
    wxBoxSizer* BuildDescriptionRow();
    wxBoxSizer* BuildSetupRow();
    wxBoxSizer* BuildBottomRow();
    wxStaticText* AddValueRow(wxFlexGridSizer* grid, const wxString& label, int minWidth);
    void BindEvents();
    void RestorePosition();
    void StorePosition();

    void ReadEditsIntoCase();
    void ShowWarning(const wxString& text, const wxString& caption);

    ControllerMPC& loop_;
    int shownCase_ = 0;
    ProcessCase record_;
    SavedCaseIds savedIds_;
    std::array<ModelPanel*, caseModelPageCount> pages_{};

    wxTextCtrl* description_ = nullptr;
    wxStaticText* caseNumber_ = nullptr;
    wxStaticText* updateRate_ = nullptr;
    wxStaticText* processType_ = nullptr;
    wxStaticText* horizon_ = nullptr;
    wxStaticText* laguerrePole_ = nullptr;
    wxStaticText* controlRate_ = nullptr;
    wxStaticText* scalingRate_ = nullptr;
    wxStaticText* distGainFactor_ = nullptr;
    wxFlexGridSizer* basicGrid_ = nullptr;
    wxCheckBox* distBox_ = nullptr;
    std::array<wxCheckBox*, 5> extBoxes_{};
    wxNotebook* notebook_ = nullptr;
    wxButton* generate_ = nullptr;
    wxTextCtrl* advice_ = nullptr;
    wxButton* saveAs_ = nullptr;
    wxChoice* targetId_ = nullptr;
    wxButton* edit_ = nullptr;
    wxButton* delete_ = nullptr;
    wxChoice* savedChoice_ = nullptr;
    wxBoxSizer* bottomRow_ = nullptr;
};
