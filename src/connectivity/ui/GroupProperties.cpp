/*
 * Edits one I/O group in a dialog and converts between its stored name, which carries the loop
 * number, and the separate loop and free name the user sees. SetupNewGroup or SetData fills the
 * controls, and GetData copies them into a record the caller passes; the dialog keeps no reference
 * to a record in between. The edit handlers meet in MarkModified, which sets the flag IsModified
 * reports. The direction lives in input_, since the dialog shows it as plain text that cannot be
 * edited.
 */
#include "connectivity/ui/GroupProperties.h"

#include "connectivity/GroupName.h"
#include "connectivity/ui/DialogPosition.h"
#include "core/GroupData.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

GroupProperties::GroupProperties(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Group properties"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // The controls must exist before anything below, which dereferences their pointers.
    BuildControls();
    SetGroupType(true);
    // Only SetupNewGroup enables the loop choice again; SetData leaves it disabled, and that is
    // what keeps an existing group's loop fixed.
    loop_->Enable(false);
    // An empty name cannot be confirmed: OK follows the text on each change, including the changes
    // SetValue makes from SetupNewGroup and SetData.
    name_->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        FindWindow(wxID_OK)->Enable(!name_->IsEmpty());
        MarkModified(event);
    });
    description_->Bind(wxEVT_TEXT, &GroupProperties::MarkModified, this);
    rate_->Bind(wxEVT_SPINCTRL, &GroupProperties::MarkModified, this);
    notification_->Bind(wxEVT_CHOICE, &GroupProperties::MarkModified, this);
    active_->Bind(wxEVT_CHECKBOX, &GroupProperties::MarkModified, this);
    async_->Bind(wxEVT_CHECKBOX, &GroupProperties::MarkModified, this);
    loop_->Bind(wxEVT_CHOICE, &GroupProperties::MarkModified, this);
    RestoreDialogPosition(*this, "GroupProperties");
    modified_ = false;
}

GroupProperties::~GroupProperties()
{
    // Runs however the dialog was closed, so the place is kept after Cancel too.
    StoreDialogPosition(*this, "GroupProperties");
}

void GroupProperties::BuildControls()
{
    // The sizer fills row by row, so each row needs exactly three cells, 7 x 3 = 21 in all. Rows
    // with nothing in the third column end in a spacer; leaving one out would shift every later
    // control by a column.
    auto* grid = new wxFlexGridSizer(7, 3, 5, 5);
    grid->AddGrowableCol(1);
    const auto label = [this, grid](const wxString& text, const wxString& name) {
        grid->Add(new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name), 0,
                  wxALIGN_CENTER_VERTICAL);
    };
    const auto spacer = [grid] { grid->AddSpacer(0); };

    label(_("Quorvel Loop #"), "ID_STATICTEXT8");
    loop_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                         "ID_CHOICE3");
    grid->Add(loop_, 0, wxEXPAND);
    spacer();
    label(_("Group type:"), "ID_STATICTEXT9");
    type_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT10");
    grid->Add(type_, 0, wxALIGN_CENTER_VERTICAL);
    spacer();
    label(_("Group Name:"), "ID_STATICTEXT1");
    name_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(220, -1)), 0,
                           wxDefaultValidator, "ID_TEXTCTRL1");
    grid->Add(name_, 1, wxEXPAND);
    spacer();
    label(_("Group Description:"), "ID_STATICTEXT3");
    description_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "ID_TEXTCTRL2");
    description_->SetMaxLength(30);
    grid->Add(description_, 1, wxEXPAND);
    spacer();
    label(_("Update rate (ms):"), "ID_STATICTEXT2");
    rate_ = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 50,
                           100000, 1000, "ID_SPINCTRL1");
    // The arrows step by 50, from the initial 1000 to 1050 for example; the range is 50 to 100000.
    rate_->SetIncrement(50);
    grid->Add(rate_, 0, wxEXPAND);
    spacer();
    label(_("Update notification:"), "ID_STATICTEXT6");
    const wxString kinds[] = {_("OPC 1.0 (no timestamp)"), _("OPC 1.0 (with timestamp)"), _("OPC 2.0/3.0")};
    notification_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 3, kinds, 0, wxDefaultValidator,
                                 "ID_CHOICE2");
    notification_->SetSelection(2);
    grid->Add(notification_, 0, wxEXPAND);
    active_ = new wxCheckBox(this, wxID_ANY, _("Active state"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "ID_CHECKBOX1");
    active_->SetValue(true);
    grid->Add(active_, 0, wxALIGN_CENTER_VERTICAL);
    // The last row has no label: the first spacer puts this check box under the controls of the
    // second column.
    spacer();
    async_ = new wxCheckBox(this, wxID_ANY, _("Asynchronous R/W"), wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "ID_CHECKBOX2");
    grid->Add(async_, 0);
    spacer();

    // Shown only for a group whose name names no loop, which serves none.
    noLoop_ = new wxStaticText(this, wxID_ANY, wxEmptyString);
    noLoop_->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT));
    // A hidden window takes no room in the sizer, so the fit below leaves out the note; SetData
    // fits the dialog again when it shows it.
    noLoop_->Hide();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 10);
    top->Add(noLoop_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    // The OK button comes from the standard button sizer above, so it can be found only from here
    // on.
    SetDefaultItem(FindWindow(wxID_OK));
}

void GroupProperties::MarkModified(wxEvent& event)
{
    modified_ = true;
    // Skipping lets the event go on to other handlers and the control's own processing.
    event.Skip();
}

void GroupProperties::SetGroupType(bool input)
{
    input_ = input;
    type_->SetLabel(input ? _("Input") : _("Output"));
}

void GroupProperties::SetupNewGroup(const wxString& name, bool input, const std::vector<int>& loops)
{
    SetGroupType(input);
    loop_->Clear();
    for (int loop : loops)
        loop_->Append(wxString::Format("%i", loop));
    // With no loops to offer nothing is selected, and GetData then stores the name without a loop
    // prefix.
    loop_->SetSelection(loops.empty() ? wxNOT_FOUND : 0);
    loop_->Enable(true);
    // SetValue sends a text event, unlike ChangeValue, and the handler bound in the constructor
    // sets the OK button from it.
    name_->SetValue(name);
}

void GroupProperties::SetData(const GroupData& group)
{
    SetGroupType(group.input);
    loop_->Clear();
    wxString freeName;
    if (GroupNameHasLoop(group.GetName())) {
        // The list gets just the group's own loop, as a number that GetData reads back from the
        // selected string.
        loop_->Append(wxString::Format("%i", ParseGroupName(group.GetName(), &freeName)));
        loop_->SetSelection(0);
    } else {
        // Such a name would read as loop 1; saying so beats binding the group
        // to loop 1 behind the user's back, and the name is kept whole.
        freeName = group.GetName();
        noLoop_->SetLabel(_("This name holds no loop number (\"LP<loop>_<name>\"): the group serves no loop "
                            "and is not connected."));
        // Wrap breaks the label it finds, so it has to follow SetLabel; the dialog is then fitted
        // to the note's new height.
        noLoop_->Wrap(FromDIP(360));
        noLoop_->Show();
        Fit();
    }
    name_->SetValue(freeName);
    description_->SetValue(group.description);
    rate_->SetValue(group.scanrate);
    // A kind outside 0 to 2 is shown as entry 2, so a record holding 5 is written back as 2 by
    // GetData.
    notification_->SetSelection(group.notification >= 0 && group.notification <= 2 ? group.notification : 2);
    active_->SetValue(group.active);
    async_->SetValue(group.asyncrw);
    // Must stay last: setting the name above went through the text handler, which marks the dialog
    // as modified before the user has touched it.
    modified_ = false;
}

void GroupProperties::GetData(GroupData& group) const
{
    long loop = 0;
    // Loop 3 with the free name "Feed" becomes "LP3_Feed". Without a selected loop the text is the
    // whole name, so a group that SetData showed with the note gets no prefix added.
    if (loop_->GetSelection() != wxNOT_FOUND && loop_->GetStringSelection().ToLong(&loop))
        group.SetName(GroupNameFor(int(loop), name_->GetValue()));
    else
        group.SetName(name_->GetValue());
    group.description = description_->GetValue();
    group.input = input_;
    group.scanrate = rate_->GetValue();
    group.notification = notification_->GetSelection();
    group.active = active_->GetValue();
    group.asyncrw = async_->GetValue();
}
