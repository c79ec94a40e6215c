#pragma once

#include <wx/dialog.h>

#include <vector>

class wxButton;
class wxCheckListBox;
class wxTextCtrl;

// "Browse network computers": the computers whose servers the server chooser
// lists. The user types names, one a line, and may tick computers from the
// list "Explore the network" fills (this computer and the computers named in
// the settings; this platform has no service that lists a network's computers).
class BrowseNetwork : public wxDialog
{
public:
    BrowseNetwork(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition);
    ~BrowseNetwork() override = default;

    // After OK: the typed names, then the ticked ones, each once.
    void GetWorkstations(std::vector<wxString>& workstations) const;
    // Fills the computer list; true when it holds any computer.
    bool ExploreNetwork();
    void OnClearAll();
    void OnSetAll();

    wxTextCtrl* GetNamesText() const { return names_; }
    wxCheckListBox* GetComputerList() const { return computers_; }

private:
    void CheckAll(bool check);

    wxTextCtrl* names_ = nullptr;
    wxCheckListBox* computers_ = nullptr;
    wxButton* clearAll_ = nullptr;
    wxButton* setAll_ = nullptr;
};
