#pragma once

#include "connectivity/ServerData.h"

#include <wx/dialog.h>

#include <vector>

class TagData;
class wxCheckBox;
class wxChoice;
class wxFlexGridSizer;
class wxSizer;
class wxSpinCtrl;
class wxSpinCtrlDouble;
class wxStaticText;
class wxTextCtrl;

// The modal dialog "Tag properties": one signal's role in its loop, its
// engineering and learning ranges, unit, description and input filter. The
// address, data type and access are shown but not edited. It refuses OK
// while a range is empty or reversed, the moving-average window is below one
// sample, or no role is chosen.
class TagProperties : public wxDialog
{
public:
    // `roles`: the roles the tag may take (its own and those its group's
    // other tags do not hold).
    TagProperties(wxWindow* parent, wxWindowID id, const ServerData& server, const std::vector<wxString>& roles);
    // Stores the dialog's position.
    ~TagProperties() override;

    void SetData(const TagData& tag);
    // Writes the edited fields; a role or type without a choice keeps the
    // tag's own. Value, quality, time stamp, count and mark stay as they are.
    void GetData(TagData& tag) const;
    bool IsModified() const;
    void UpdateFilterControls(bool enabled, int kind);

    bool Validate() override;
    // Why OK is refused now; empty when it is not.
    std::vector<wxString> Problems() const;

private:
    // The fields of the tag as SetData received it.
    struct Shown
    {
        wxString configuration;
        wxString address;
        int datatype = 0;
        int access = 0;
        double minimum = 0, maximum = 0, idminimum = 0, idmaximum = 0;
        bool filteractive = false;
        int filter = 0;
        double sampleinterval = 0;
        int window = 0;
        double tau = 0;
        wxString units;
        wxString description;
    };

    void BuildControls(const std::vector<wxString>& roles);
    wxSizer* BuildGeneralBox(const std::vector<wxString>& roles);
    wxSizer* BuildSetupBox();
    void BindHandlers();
    void ShowRanges(bool shown);
    int SelectedDataType() const;
    int SelectedAccess() const;

    ServerData server_;
    Shown shown_;
    bool eligible_ = true;

    wxChoice* role_ = nullptr;
    wxTextCtrl* address_ = nullptr;
    wxChoice* datatype_ = nullptr;
    wxChoice* access_ = nullptr;
    wxTextCtrl* description_ = nullptr;
    wxStaticText* unitLabel_ = nullptr;
    wxTextCtrl* units_ = nullptr;
    wxSpinCtrlDouble* minimum_ = nullptr;
    wxSpinCtrlDouble* maximum_ = nullptr;
    wxSpinCtrlDouble* idminimum_ = nullptr;
    wxSpinCtrlDouble* idmaximum_ = nullptr;
    wxCheckBox* filterOn_ = nullptr;
    wxChoice* filterKind_ = nullptr;
    wxSpinCtrlDouble* sampleInterval_ = nullptr;
    wxSpinCtrl* window_ = nullptr;
    wxSpinCtrlDouble* tau_ = nullptr;
    std::vector<wxWindow*> kindControls_, intervalControls_, windowControls_, tauControls_;
    wxFlexGridSizer* rangeGrid_ = nullptr;
    wxSizer* filterRow_ = nullptr;
    wxFlexGridSizer* filterGrid_ = nullptr;
    wxSizer* setupBox_ = nullptr;
};
