#pragma once

#include <wx/dialog.h>

#include <vector>

class GroupData;
class wxCheckBox;
class wxChoice;
class wxSpinCtrl;
class wxStaticText;
class wxTextCtrl;

// The modal dialog "Group properties": one I/O group's loop, free name,
// description, update rate, notification kind and flags. A new group gets
// its loop chosen among the free ones; an existing group's loop is fixed.
class GroupProperties : public wxDialog
{
public:
    explicit GroupProperties(wxWindow* parent);
    // Stores the dialog's position.
    ~GroupProperties() override;

    // A new group: its direction, the loops it may serve (the first chosen)
    // and the free name to start from.
    void SetupNewGroup(const wxString& name, bool input, const std::vector<int>& loops);
    // Shows an existing group; its loop cannot be changed here.
    void SetData(const GroupData& group);
    // Writes the dialog into a record: name "LP<loop>_<free name>", and the
    // other fields. A name that named no loop stays as the user left it.
    void GetData(GroupData& group) const;
    void SetGroupType(bool input);
    bool IsModified() const { return modified_; }

    // The controls, for the tests.
    wxChoice* LoopChoice() const { return loop_; }
    wxTextCtrl* NameText() const { return name_; }
    wxStaticText* NoLoopNote() const { return noLoop_; }

private:
    void BuildControls();
    void MarkModified(wxEvent& event);

    wxChoice* loop_ = nullptr;
    wxStaticText* type_ = nullptr;
    wxTextCtrl* name_ = nullptr;
    wxTextCtrl* description_ = nullptr;
    wxSpinCtrl* rate_ = nullptr;
    wxChoice* notification_ = nullptr;
    wxCheckBox* active_ = nullptr;
    wxCheckBox* async_ = nullptr;
    wxStaticText* noLoop_ = nullptr;
    bool modified_ = false;
    bool input_ = true;
};
