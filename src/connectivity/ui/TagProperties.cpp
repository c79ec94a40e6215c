/*
 * Builds a modal form for one tag, fills it from a TagData, and writes the edited values back on
 * request. The constructor creates the controls and then binds their events. SetData must follow,
 * because it loads the controls and takes the snapshot that IsModified compares against. Pressing
 * OK runs Validate, which gathers the current control values through Problems and keeps the dialog
 * open while any problem remains. GetData copies the controls into a tag and does no checking of
 * its own, so it belongs after an accepted OK.
 */
#include "connectivity/ui/TagProperties.h"

#include "connectivity/DataTypeNames.h"
#include "connectivity/SignalTreeEditing.h"
#include "connectivity/TagEditRules.h"
#include "connectivity/ui/DialogPosition.h"
#include "core/TagData.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Bound on both sides for the four range fields, which therefore accept -100000 to 100000.
constexpr double RangeLimit = 100000.0;

// The name is the window's internal name for lookups, not visible text. The parent window owns the
// label, so callers may drop the pointer.
wxStaticText* Label(wxWindow* parent, const wxString& text, const char* name)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
}

wxSpinCtrlDouble* DoubleSpin(wxWindow* parent, double minimum, double maximum, double initial, double increment,
                             int digits, const char* name)
{
    auto* spin = new wxSpinCtrlDouble(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                      wxSP_ARROW_KEYS, minimum, maximum, initial, increment, name);
    // The constructor takes no digit count, so it has to be set on the finished control.
    spin->SetDigits(digits);
    return spin;
}

// The other bound of a linked pair follows an edit of this one, and the
// other control's value moves into its new range when it lay outside.
void LinkLower(wxSpinCtrlDouble* lower, wxSpinCtrlDouble* upper)
{
    // With a lower value of 20, the upper control's range becomes 20 to its old maximum, so an
    // upper value of 10 moves to 20. Skipping the event lets other handlers see it too.
    lower->Bind(wxEVT_SPINCTRLDOUBLE, [upper](wxSpinDoubleEvent& event) {
        upper->SetRange(event.GetValue(), upper->GetMax());
        event.Skip();
    });
    upper->Bind(wxEVT_SPINCTRLDOUBLE, [lower](wxSpinDoubleEvent& event) {
        lower->SetRange(lower->GetMin(), event.GetValue());
        event.Skip();
    });
}

void EnableAll(const std::vector<wxWindow*>& windows, bool enable)
{
    for (wxWindow* window : windows)
        window->Enable(enable);
}

// Returns the index of the first entry equal to the text, ignoring case, so "Level" finds "LEVEL".
// The wxNOT_FOUND result can go straight to SetSelection, which then clears the choice.
int Find(const wxChoice* choice, const wxString& text)
{
    for (unsigned i = 0; i < choice->GetCount(); ++i)
        if (choice->GetString(i).IsSameAs(text, false))
            return int(i);
    return wxNOT_FOUND;
}

} // namespace

// The order matters: BindHandlers dereferences the control pointers that BuildControls sets, and
// the position is restored once the dialog has its fitted size. The controls hold only defaults
// until SetData is called.
TagProperties::TagProperties(wxWindow* parent, wxWindowID id, const ServerData& server,
                             const std::vector<wxString>& roles)
    : wxDialog(parent, id, _("Tag properties"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      server_(server)
{
    BuildControls(roles);
    BindHandlers();
    RestoreDialogPosition(*this, "TagProperties");
}

TagProperties::~TagProperties()
{
    // The wxDialog base still exists while this body runs, so the window can still be asked for
    // its position. The key must equal the one used in the constructor, or the stored position is
    // not found again.
    StoreDialogPosition(*this, "TagProperties");
}

void TagProperties::BuildControls(const std::vector<wxString>& roles)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(BuildGeneralBox(roles), 0, wxEXPAND | wxALL, 5);
    top->Add(BuildSetupBox(), 0, wxEXPAND | wxALL, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
    // Fitting comes after all rows are added, so that the dialog's minimum size covers them.
    SetSizerAndFit(top);
    // The OK button is made by CreateStdDialogButtonSizer, so it can be found by its id only after
    // that call.
    SetDefaultItem(FindWindow(wxID_OK));
}

wxSizer* TagProperties::BuildGeneralBox(const std::vector<wxString>& roles)
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("General"));
    // The controls are children of the static box, not of the dialog, which is how wxWidgets
    // expects the contents of a box to be parented.
    wxWindow* parent = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);

    grid->Add(Label(parent, _("Identifier"), "ID_STATICTEXT1"), 0, wxALIGN_CENTER_VERTICAL);
    role_ = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                         "ID_CHOICE3");
    for (const wxString& role : roles)
        role_->Append(role);
    grid->Add(role_, 0, wxEXPAND);

    grid->Add(Label(parent, _("Address"), "ID_STATICTEXT2"), 0, wxALIGN_CENTER_VERTICAL);
    auto* addressRow = new wxBoxSizer(wxHORIZONTAL);
    address_ = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, FromDIP(wxSize(260, -1)), 0,
                              wxDefaultValidator, "ID_TEXTCTRL2");
    // Disabled against typing, yet GetData and IsModified still read its text, so the address
    // passes through unchanged.
    address_->Enable(false);
    addressRow->Add(address_, 1, wxALIGN_CENTER_VERTICAL);
    auto* query = new wxBitmapButton(parent, wxID_ANY, wxArtProvider::GetBitmapBundle(wxART_FIND, wxART_BUTTON),
                                     wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW, wxDefaultValidator,
                                     "ID_BITMAPBUTTON1");
    query->SetToolTip(_("Query server"));
    query->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        wxMessageBox(_("Work in progress"), _("Message"), wxOK | wxCENTRE, this);
    });
    addressRow->Add(query, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(addressRow, 0, wxEXPAND);

    grid->Add(Label(parent, _("Data type"), "ID_STATICTEXT3"), 0, wxALIGN_CENTER_VERTICAL);
    datatype_ = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                             "ID_CHOICE1");
    // The entries depend on the server's type. An index here is not a type code: SelectedDataType
    // translates the entry's name back.
    for (const wxString& name : DataTypeNameList(server_.type))
        datatype_->Append(name);
    datatype_->Enable(false);
    grid->Add(datatype_, 0, wxEXPAND);

    grid->Add(Label(parent, _("Access"), "ID_STATICTEXT4"), 0, wxALIGN_CENTER_VERTICAL);
    access_ = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                           "ID_CHOICE2");
    // SetData selects by position, using the two low access bits, while SelectedAccess reads the
    // name. The list must therefore stay in the order of the values 0 to 3.
    for (const wxString& name : AccessRightsShortNames())
        access_->Append(name);
    access_->Enable(false);
    grid->Add(access_, 0, wxEXPAND);

    box->Add(grid, 0, wxEXPAND | wxALL, 5);
    return box;
}

wxSizer* TagProperties::BuildSetupBox()
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("Signal Setup"));
    // Kept because ShowRanges hides and shows parts of this box later.
    setupBox_ = box;
    wxWindow* parent = box->GetStaticBox();

    auto* texts = new wxFlexGridSizer(2, 5, 5);
    texts->AddGrowableCol(1);
    texts->Add(Label(parent, _("Description"), "ID_STATICTEXT11"), 0, wxALIGN_CENTER_VERTICAL);
    description_ = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "ID_TEXTCTRL4");
    // The limit applies to what the user types; text set by SetData is not cut by it.
    description_->SetMaxLength(50);
    texts->Add(description_, 0, wxEXPAND);
    unitLabel_ = Label(parent, _("Unit"), "ID_STATICTEXT10");
    texts->Add(unitLabel_, 0, wxALIGN_CENTER_VERTICAL);
    units_ = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                            "ID_TEXTCTRL3");
    units_->SetMaxLength(10);
    texts->Add(units_, 0, wxEXPAND);
    box->Add(texts, 0, wxEXPAND | wxALL, 5);

    // Four columns hold two label and field pairs per row: the minimum and maximum first, the
    // learning limits below them. Columns 1 and 3 are the fields and share the spare width.
    rangeGrid_ = new wxFlexGridSizer(4, 5, 5);
    rangeGrid_->AddGrowableCol(1);
    rangeGrid_->AddGrowableCol(3);
    // Adds one label and field pair and returns the field. Each starts at 0 with a step of 10 and
    // no decimals; SetData sets the decimals to suit the tag's span.
    const auto range = [this, parent](const wxString& text, const char* label, const char* name) {
        rangeGrid_->Add(Label(parent, text, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* spin = DoubleSpin(parent, -RangeLimit, RangeLimit, 0, 10, 0, name);
        rangeGrid_->Add(spin, 0, wxEXPAND);
        return spin;
    };
    minimum_ = range(_("Minimum"), "ID_STATICTEXT5", "ID_SPINCTRLDOUBLE3");
    maximum_ = range(_("Maximum"), "ID_STATICTEXT6", "ID_SPINCTRLDOUBLE4");
    idminimum_ = range(_("Learning Min"), "ID_STATICTEXT7", "ID_SPINCTRLDOUBLE5");
    idmaximum_ = range(_("Learning Max"), "ID_STATICTEXT8", "ID_SPINCTRLDOUBLE6");
    box->Add(rangeGrid_, 0, wxEXPAND | wxALL, 5);

    filterRow_ = new wxBoxSizer(wxHORIZONTAL);
    filterOn_ = new wxCheckBox(parent, wxID_ANY, _("Enable filtering"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, "ID_CHECKBOX1");
    filterRow_->Add(filterOn_, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(filterRow_, 0, wxEXPAND | wxALL, 5);

    // Each row must fill exactly three cells, since a flex grid places its items purely by count.
    filterGrid_ = new wxFlexGridSizer(3, 5, 5);
    filterGrid_->AddGrowableCol(1);
    // One row: label, control and, where given, the unit "seconds"; the
    // row's windows are enabled together.
    const auto row = [this, parent](const wxString& text, const char* label, wxWindow* control,
                                    const char* unitName) {
        std::vector<wxWindow*> windows{Label(parent, text, label), control};
        filterGrid_->Add(windows[0], 0, wxALIGN_CENTER_VERTICAL);
        filterGrid_->Add(control, 0, wxEXPAND);
        if (unitName) {
            windows.push_back(Label(parent, _("seconds"), unitName));
            filterGrid_->Add(windows.back(), 0, wxALIGN_CENTER_VERTICAL);
        } else {
            // Stands in for the unit cell. Without it the next row's label would slide into the
            // third column and shift everything after it.
            filterGrid_->AddSpacer(0);
        }
        return windows;
    };
    const wxString kinds[] = {_("Moving Average"), _("First Order")};
    filterKind_ = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, kinds, 0, wxDefaultValidator,
                               "ID_CHOICE4");
    // The entry's index is also the stored filter value: 0 for the moving average, 1 for first
    // order. Reordering the entries would change the meaning of stored tags.
    filterKind_->SetSelection(0);
    kindControls_ = row(_("Type"), "ID_STATICTEXT17", filterKind_, nullptr);
    // Two decimals for both times: with fewer, a tag's 0.25 s would show, and
    // be stored back, rounded (a time constant of 0 s even turns the lag off).
    sampleInterval_ = DoubleSpin(parent, 0.1, 100, 0.2, 0.1, 2, "ID_SPINCTRLDOUBLE2");
    intervalControls_ = row(_("Sample Interval"), "ID_STATICTEXT14", sampleInterval_, "ID_STATICTEXT15");
    // The field itself accepts 0, so a window below one sample can be entered and is left for
    // Problems to report.
    window_ = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                             100, 3, "ID_SPINCTRL1");
    windowControls_ = row(_("MA Window"), "ID_STATICTEXT12", window_, nullptr);
    tau_ = DoubleSpin(parent, 0, 1000, 1, 1, 2, "ID_SPINCTRLDOUBLE1");
    tauControls_ = row(_("FO Tau"), "ID_STATICTEXT13", tau_, "ID_STATICTEXT16");
    box->Add(filterGrid_, 0, wxEXPAND | wxALL, 5);
    return box;
}

// Needs the controls from BuildControls. The handlers react to the user's actions; setting a check
// box or choice from code sends no event, which is why SetData calls UpdateFilterControls itself.
void TagProperties::BindHandlers()
{
    LinkLower(minimum_, maximum_);
    LinkLower(idminimum_, idmaximum_);
    // One handler serves the check box and the choice, because both the enabled state and the kind
    // decide which rows are usable.
    const auto filterChanged = [this](wxCommandEvent& event) {
        UpdateFilterControls(filterOn_->GetValue(), filterKind_->GetSelection());
        event.Skip();
    };
    filterOn_->Bind(wxEVT_CHECKBOX, filterChanged);
    filterKind_->Bind(wxEVT_CHOICE, filterChanged);
    // The test looks at the data type, not at the role just picked. When the type is not floating
    // point, the check box is cleared from code, which raises no event, so the dependent rows are
    // disabled by an explicit call.
    role_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (IsFloatingPointType(server_.type, SelectedDataType())) {
            filterOn_->Enable(true);
        } else {
            filterOn_->Enable(false);
            filterOn_->SetValue(false);
            UpdateFilterControls(false, filterKind_->GetSelection());
        }
        event.Skip();
    });
}

// The kind and interval rows follow the enabled flag alone, while the window and time constant
// rows exclude each other. For example, (true, 0) enables the window and disables the time
// constant, (true, 1) does the reverse, and false disables all four rows.
void TagProperties::UpdateFilterControls(bool enabled, int kind)
{
    EnableAll(kindControls_, enabled);
    EnableAll(intervalControls_, enabled);
    EnableAll(windowControls_, enabled && kind == 0);
    EnableAll(tauControls_, enabled && kind != 0);
}

// Hides or shows the range and filter parts. The unit label and field are handled one by one
// because they share a grid with the description, which must stay visible. Layout and Fit then
// resize the dialog, so hidden rows leave no gap.
void TagProperties::ShowRanges(bool shown)
{
    setupBox_->Show(rangeGrid_, shown, true);
    setupBox_->Show(filterRow_, shown, true);
    setupBox_->Show(filterGrid_, shown, true);
    unitLabel_->Show(shown);
    units_->Show(shown);
    Layout();
    Fit();
}

// Loads every control from the tag. Eligibility is worked out first, from the data type and
// configuration, because the filter check box and the visibility of the ranges depend on it.
void TagProperties::SetData(const TagData& tag)
{
    eligible_ = IsFilterEligible(server_.type, tag.datatype, tag.GetConfiguration());
    // The fields are filled by position, so this list must keep the order in which Shown declares
    // them. Swapping two neighbouring doubles would compile without complaint and upset
    // IsModified.
    shown_ = Shown{tag.GetConfiguration(), tag.address,    tag.datatype,       tag.access, tag.minimum,
                   tag.maximum,            tag.idminimum,  tag.idmaximum,      tag.filteractive, tag.filter,
                   tag.sampleinterval,     tag.window,     tag.tau,            tag.units,  tag.description};
    // A role missing from the list leaves nothing selected, and GetData then leaves the tag's
    // configuration alone.
    role_->SetSelection(Find(role_, tag.GetConfiguration()));
    address_->ChangeValue(tag.address);
    // A vector or array type names no entry of the choice.
    const bool flagged = server_.type != SERVER_UA && (tag.datatype & (VarTypeVector | VarTypeArray)) != 0;
    datatype_->SetSelection(flagged ? wxNOT_FOUND : Find(datatype_, VarTypeName(server_.type, tag.datatype)));
    // Only the two low bits pick the entry: an access value of 5 selects index 1.
    access_->SetSelection(tag.access & 3);

    minimum_->SetValue(tag.minimum);
    maximum_->SetValue(tag.maximum);
    // An empty or reversed range has no usable span, so the number of decimals stays as it was.
    if (tag.maximum - tag.minimum > 0) {
        minimum_->SetDigits(DigitsForSpan(tag.maximum - tag.minimum));
        maximum_->SetDigits(DigitsForSpan(tag.maximum - tag.minimum));
    }
    idminimum_->SetValue(tag.idminimum);
    idmaximum_->SetValue(tag.idmaximum);
    if (tag.idmaximum - tag.idminimum > 0) {
        idminimum_->SetDigits(DigitsForSpan(tag.idmaximum - tag.idminimum));
        idmaximum_->SetDigits(DigitsForSpan(tag.idmaximum - tag.idminimum));
    }
    filterOn_->SetValue(eligible_ && tag.filteractive);
    filterKind_->SetSelection(tag.filter == 1 ? 1 : 0);
    sampleInterval_->SetValue(tag.sampleinterval);
    window_->SetValue(tag.window);
    tau_->SetValue(tag.tau);
    units_->ChangeValue(tag.units);
    description_->ChangeValue(tag.description);
    filterOn_->Enable(eligible_);
    // Runs after the check box is set, because it reads the state just stored there.
    UpdateFilterControls(filterOn_->GetValue(), tag.filter);
    ShowRanges(eligible_);
}

// Gives the tag's original type when nothing is selected, otherwise the code for the selected name
// on this server type.
int TagProperties::SelectedDataType() const
{
    const int selection = datatype_->GetSelection();
    return selection == wxNOT_FOUND ? shown_.datatype
                                    : DataTypeFromName(server_.type, datatype_->GetString(selection));
}

int TagProperties::SelectedAccess() const
{
    return AccessRightsFromName(access_->GetStringSelection());
}

void TagProperties::GetData(TagData& tag) const
{
    if (role_->GetSelection() != wxNOT_FOUND)
        tag.SetConfiguration(role_->GetStringSelection());
    tag.address = address_->GetValue();
    // Must be stored before filteractive is worked out, since that line reads tag.datatype. A type
    // that is not floating point forces the filter off, whatever the check box says.
    tag.datatype = SelectedDataType();
    tag.access = SelectedAccess();
    tag.minimum = minimum_->GetValue();
    tag.maximum = maximum_->GetValue();
    tag.idminimum = idminimum_->GetValue();
    tag.idmaximum = idmaximum_->GetValue();
    tag.filteractive = IsFloatingPointType(server_.type, tag.datatype) && filterOn_->GetValue();
    tag.filter = filterKind_->GetSelection() == 1 ? 1 : 0;
    tag.sampleinterval = sampleInterval_->GetValue();
    tag.window = window_->GetValue();
    tag.tau = tau_->GetValue();
    tag.units = units_->GetValue();
    tag.description = description_->GetValue();
}

bool TagProperties::IsModified() const
{
    // An exact comparison without tolerance, so the smallest difference counts as an edit. A NaN
    // on either side also counts as different.
    const auto differs = [](double a, double b) { return !(a == b); };
    return role_->GetStringSelection() != shown_.configuration || address_->GetValue() != shown_.address
           || SelectedDataType() != shown_.datatype || SelectedAccess() != shown_.access
           || differs(minimum_->GetValue(), shown_.minimum) || differs(maximum_->GetValue(), shown_.maximum)
           || differs(idminimum_->GetValue(), shown_.idminimum) || differs(idmaximum_->GetValue(), shown_.idmaximum)
           || filterOn_->GetValue() != shown_.filteractive || filterKind_->GetSelection() != shown_.filter
           || differs(sampleInterval_->GetValue(), shown_.sampleinterval) || window_->GetValue() != shown_.window
           || differs(tau_->GetValue(), shown_.tau) || units_->GetValue() != shown_.units
           || description_->GetValue() != shown_.description;
}

// Reads the controls afresh on each call, so the answer matches what is on screen. It passes
// eligible_ along to tell the rules whether the range fields are visible.
std::vector<wxString> TagProperties::Problems() const
{
    TagEditValues values;
    values.role = role_->GetStringSelection();
    values.rangesShown = eligible_;
    values.minimum = minimum_->GetValue();
    values.maximum = maximum_->GetValue();
    values.idminimum = idminimum_->GetValue();
    values.idmaximum = idmaximum_->GetValue();
    values.filterOn = filterOn_->GetValue();
    values.filterKind = filterKind_->GetSelection();
    values.window = window_->GetValue();
    return CheckTagEdit(values);
}

// wxDialog calls this when OK is pressed, and a false result keeps the dialog open. The base class
// check runs only once there are no problems.
bool TagProperties::Validate()
{
    const std::vector<wxString> problems = Problems();
    if (problems.empty())
        return wxDialog::Validate();
    wxString text;
    for (const wxString& problem : problems)
        text << problem << "\n";
    // All problems appear in one message, one per line; Trim removes the newline after the last.
    wxMessageBox(text.Trim(), _("Tag properties"), wxOK | wxICON_WARNING, this);
    return false;
}
