/*
 * Shows a dialog that collects computer names from two sources: lines typed by the user and ticked
 * entries of a list. The list starts empty and is filled by the explore button, which also enables
 * the two buttons that tick or clear all entries. Nothing is stored while the user works;
 * GetWorkstations reads both controls when it is called and combines them, so it has to be called
 * while the dialog still exists.
 */
#include "connectivity/ui/BrowseNetwork.h"

#include "connectivity/NetworkComputers.h"
#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

// The dialog is the parent of all controls and deletes them with itself, so the raw pointers need
// no cleanup.
BrowseNetwork::BrowseNetwork(wxWindow* parent, wxWindowID id, const wxPoint& pos)
    : wxDialog(parent, id, _("Browse network computers"), pos)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* help = new wxStaticText(this, wxID_ANY,
                                  _("If you know any workstations' network names write them below, one per line.\n"
                                    "You can also explore the network and check the desired workstations."),
                                  wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL | wxBORDER_SUNKEN);
    top->Add(help, 0, wxALL | wxEXPAND, 5);
    // What a search of other computers can find here, said before it runs.
    auto* reach = new wxStaticText(this, wxID_ANY,
                                   _("OPC UA servers of these computers are found through their discovery server "
                                     "(port 4840).\nOPC DA enumeration of other computers is not available on this "
                                     "system."),
                                   wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT3");
    top->Add(reach, 0, wxLEFT | wxRIGHT | wxEXPAND, 5);
    names_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(-1, 90)),
                            wxTE_MULTILINE, wxDefaultValidator, "ID_TEXTCTRL1");
    names_->ForceUpper();
    // The toolkit's multi-line text leaves the letters as typed: turn them
    // here, keeping the caret where it was.
    names_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        const wxString text = names_->GetValue();
        // Text that is already in capitals is left alone, so the control is rewritten only when a
        // letter really changes.
        if (text == text.Upper())
            return;
        // Read before the text is replaced, since replacing it moves the caret. Upper-casing
        // "plc1" to "PLC1" keeps the positions, so the old one still fits.
        const long caret = names_->GetInsertionPoint();
        // ChangeValue sends no text event, whereas SetValue would call this handler again from
        // within itself.
        names_->ChangeValue(text.Upper());
        names_->SetInsertionPoint(caret);
    });
    top->Add(names_, 0, wxALL | wxEXPAND, 5);

    auto* exploreRow = new wxBoxSizer(wxHORIZONTAL);
    auto* explore = new wxButton(this, wxID_ANY, _("Explore the network"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "ID_BUTTON1");
    explore->SetToolTip(_("Lists this computer and the computers named in the setting \"NetworkComputers\""));
    exploreRow->Add(explore, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    // Said in the window, since a person would otherwise expect a scan of the network.
    exploreRow->Add(new wxStaticText(this, wxID_ANY,
                                     _("(this computer and the computers listed in the settings;\n"
                                       "this system does not scan the network)")),
                    0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    top->Add(exploreRow, 0, wxEXPAND);

    // The list sorts itself, so entries appear alphabetically and not in the order they are
    // appended. Its proportion of 1 below gives it the extra height when the dialog grows.
    computers_ = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(-1, 140)), 0, nullptr,
                                    wxLB_SORT, wxDefaultValidator, "ID_CHECKLISTBOX1");
    top->Add(computers_, 1, wxALL | wxEXPAND, 5);
    auto* checkRow = new wxBoxSizer(wxHORIZONTAL);
    clearAll_ = new wxButton(this, wxID_ANY, _("Clear all"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                             "ID_BUTTON2");
    setAll_ = new wxButton(this, wxID_ANY, _("Set all"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                           "ID_BUTTON3");
    // There is nothing to tick until an exploration has filled the list.
    clearAll_->Disable();
    setAll_->Disable();
    checkRow->Add(clearAll_, 1, wxALL, 5);
    checkRow->Add(setAll_, 1, wxALL, 5);
    top->Add(checkRow, 0, wxEXPAND);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);
    // Comes after all controls are added, because the dialog's size and its minimum size are
    // computed from them.
    SetSizerAndFit(top);
    Centre(wxBOTH);

    explore->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ExploreNetwork(); });
    clearAll_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearAll(); });
    setAll_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSetAll(); });
}

// Rebuilds the list from scratch and returns whether it has entries. The explore button ignores
// the result, as the state of the other two buttons already shows it.
bool BrowseNetwork::ExploreNetwork()
{
    // Shows the busy cursor until the function is left, by either return.
    wxBusyCursor busy;
    // This drops the ticks as well, so exploring again loses the earlier choice; names typed in
    // the text field stay.
    computers_->Clear();
    clearAll_->Disable();
    setAll_->Disable();
    // The setting is read on each exploration, so a changed value counts without reopening the
    // dialog.
    const wxString named = ReadSetting(*AppContext::Get()->GetConfig(), SettingsKey::NetworkComputers);
    const std::vector<wxString> offered = OfferedComputers(wxGetHostName(), named);
    // Leaves the list empty and both buttons disabled.
    if (offered.empty())
        return false;
    for (const wxString& name : offered)
        computers_->Append(name);
    clearAll_->Enable();
    setAll_->Enable();
    return true;
}

void BrowseNetwork::CheckAll(bool check)
{
    // With an empty list the loop does nothing, so no check is needed before calling this.
    for (unsigned i = 0; i < computers_->GetCount(); ++i)
        computers_->Check(i, check);
}

void BrowseNetwork::OnClearAll()
{
    CheckAll(false);
}

void BrowseNetwork::OnSetAll()
{
    CheckAll(true);
}

void BrowseNetwork::GetWorkstations(std::vector<wxString>& workstations) const
{
    std::vector<wxString> ticked;
    for (unsigned i = 0; i < computers_->GetCount(); ++i)
        if (computers_->IsChecked(i))
            ticked.push_back(computers_->GetString(i));
    // The result replaces whatever the caller's vector held. The typed names are passed as one
    // text with its line breaks, the ticked ones as separate entries in list order.
    workstations = ChosenComputers(names_->GetValue(), ticked);
}
