#pragma once

#include <wx/dataview.h>
#include <wx/dialog.h>

class TagData;
class wxCheckBox;

// The list store of the signal set-up table: rows of twelve cells whose
// filter cells are enabled by the row's own filter switch and kind, and whose
// role cell is shaded.
class DerivedListStore : public wxDataViewListStore
{
public:
    bool GetAttrByRow(unsigned row, unsigned column, wxDataViewItemAttr& attr) const override;
    bool IsEnabledByRow(unsigned row, unsigned column) const override;
    bool IsFilterEnabled(unsigned row) const;
    int GetFilterType(unsigned row) const;
    wxString GetRole(unsigned row) const;
};

// The modal dialog "Process Signal Setup": units, descriptions, ranges and
// input filters of one group's floating-point signals, one row per tag. The
// tags stay the signal tree's; Apply writes the changed cells into them and
// ends the dialog with OK, Cancel writes nothing. Two check boxes copy every
// edit of "PV_In" to "SP_In" and of "CV_In" to "CV_Out".
class SignalSetup : public wxDialog
{
public:
    SignalSetup(wxWindow* parent, wxWindowID id);
    // Keeps the geometry and the two check boxes, however the dialog ended.
    ~SignalSetup() override;

    // One row for the tag; call before showing the dialog. The tag must
    // outlive the dialog.
    void AddSignalRow(TagData& tag);
    // Whether Apply changed at least one field of a tag.
    bool IsModified() const { return modified_; }
    // Sets a cell of the first row of `role`; false when there is none.
    bool CopyToSignalRow(const wxVariant& value, const wxString& role, unsigned column);

    wxDataViewListCtrl* GetList() const { return list_; }
    DerivedListStore* GetStore() const { return store_; }
    wxCheckBox* SpFollowsPv() const { return spFollowsPv_; }
    wxCheckBox* CvOutFollowsCvIn() const { return cvOutFollowsCvIn_; }

private:
    void BuildColumns();
    void OnApply(wxCommandEvent& event);
    void OnEditingDone(wxDataViewEvent& event);

    wxCheckBox* spFollowsPv_ = nullptr;
    wxCheckBox* cvOutFollowsCvIn_ = nullptr;
    wxDataViewListCtrl* list_ = nullptr;
    DerivedListStore* store_ = nullptr;
    bool modified_ = false;
};
