/*
 * Lets the user edit ranges, texts and filters of process signals in a table and writes the result
 * back into the tags. AddSignalRow copies a tag into a row of cells and keeps the tag's address as
 * the row's item data; edits then live only in the list store until OnApply reads the cells back
 * and hands them to ApplySignalRow. While a check box is set, OnEditingDone mirrors edits from one
 * row to its partner. The order of the columns in BuildColumns, the cells in AddSignalRow and the
 * Setup column constants must agree. The check boxes and the window geometry are kept from one
 * dialog to the next.
 */
#include "simulator/ui/SignalSetup.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"
#include "core/TagData.h"
#include "simulator/SignalSetupRules.h"
#include "widgets/DataViewSpinDoubleRenderer.h"
#include "widgets/DataViewTextRenderer.h"
#include "widgets/WindowGeometry.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/itemattr.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Shared by the role cells and the column header, so both look alike.
const wxColour Shade(192, 192, 192);

} // namespace

// Returning false leaves a cell with its default look; just the role column gets a background.
bool DerivedListStore::GetAttrByRow(unsigned, unsigned column, wxDataViewItemAttr& attr) const
{
    if (column != SetupRole)
        return false;
    attr.SetBackgroundColour(Shade);
    return true;
}

// Works from the row's current cells at every call and keeps no state of its own, so a changed
// filter switch or type counts the next time a cell is asked about.
bool DerivedListStore::IsEnabledByRow(unsigned row, unsigned column) const
{
    return IsSignalCellEnabled(GetRole(row), column, IsFilterEnabled(row), GetFilterType(row));
}

bool DerivedListStore::IsFilterEnabled(unsigned row) const
{
    wxVariant value;
    GetValueByRow(value, row, SetupFilterOn);
    // An empty cell counts as switched off.
    return !value.IsNull() && value.GetBool();
}

int DerivedListStore::GetFilterType(unsigned row) const
{
    wxVariant value;
    GetValueByRow(value, row, SetupFilterType);
    // An empty cell counts as 0, the index of "MA" in the choice column.
    return value.IsNull() ? 0 : int(value.GetLong());
}

wxString DerivedListStore::GetRole(unsigned row) const
{
    wxVariant value;
    GetValueByRow(value, row, SetupRole);
    return value.IsNull() ? wxString() : value.GetString();
}

// Builds the controls first, then gives the list its store, then adds the columns, and last
// restores geometry and check boxes. The steps on the list depend on this order.
SignalSetup::SignalSetup(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, _("Process Signal Setup"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* heading = new wxStaticText(this, wxID_ANY, _("Configuration of Process Signal Ranges and Filtering"),
                                     wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT1");
    heading->SetFont(wxFont(wxFontInfo(10).FaceName("Arial").Bold()));
    top->Add(heading, 0, wxALL, 5);

    list_ = new wxDataViewListCtrl(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(800, 240)),
                                   wxDV_HORIZ_RULES | wxDV_VERT_RULES | wxDV_ROW_LINES);
    list_->SetMinSize(wxSize(-1, FromDIP(200)));
    top->Add(list_, 1, wxEXPAND | wxALL, 5);

    const wxColour grey = wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    // Adds one line with a check box and a grey note beside it. The box is passed as a reference
    // to the member pointer, so the call itself fills the member. The notes explain the filter
    // types of the table, not the check boxes next to them.
    const auto row = [this, top, &grey](wxCheckBox*& box, const wxString& label, const char* boxName,
                                        const wxString& note, const char* noteName) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        box = new wxCheckBox(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, boxName);
        line->Add(box, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        auto* text = new wxStaticText(this, wxID_ANY, note, wxDefaultPosition, wxDefaultSize, 0, noteName);
        text->SetForegroundColour(grey);
        line->Add(text, 2, wxALIGN_CENTER_VERTICAL | wxALL, 5);
        top->Add(line, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    };
    row(spFollowsPv_, _("Set SP Setup Equal to PV"), "ID_CHECKBOX1",
        _("MA: Moving Average (Window = Number of Data to Average)"), "ID_STATICTEXT2");
    row(cvOutFollowsCvIn_, _("Set CV_Out Equal to CV_In"), "ID_CHECKBOX2",
        _("FO: First Order Filter (Defined by Sample Interval and Tau)"), "ID_STATICTEXT3");

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->AddButton(new wxButton(this, wxID_APPLY));
    // Realize arranges the buttons in the platform's usual order, so it must follow the last
    // AddButton.
    buttons->Realize();
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 5);
    SetSizerAndFit(top);

    // A new model starts with one reference and AssociateModel adds the control's own. DecRef
    // gives up the first, which leaves the list as the owner; store_ is a plain pointer that is
    // valid as long as the list holds the model.
    store_ = new DerivedListStore;
    list_->AssociateModel(store_);
    store_->DecRef();
    wxFont bold = list_->GetFont();
    bold.MakeBold();
    list_->SetHeaderAttr(wxItemAttr(wxNullColour, Shade, bold));
    // Has to come after AssociateModel, because AppendColumn also registers the column's type in
    // the store that the list has at that moment.
    BuildColumns();

    // Only Apply needs a handler; the Cancel button is served by wxDialog itself, which closes the
    // dialog without touching the tags.
    FindWindow(wxID_APPLY)->Bind(wxEVT_BUTTON, &SignalSetup::OnApply, this);
    list_->Bind(wxEVT_DATAVIEW_ITEM_EDITING_DONE, &SignalSetup::OnEditingDone, this);

    // The default size and position are used only when no stored geometry could be restored.
    if (!RestoreWindowRect(*this, "SignalSetup")) {
        // Wide enough for all twelve columns without scrolling.
        SetSize(FromDIP(wxSize(1000, 420)));
        CentreInsideScreen(*this);
    }
    const wxConfigBase& config = *AppContext::Get()->GetConfig();
    spFollowsPv_->SetValue(ReadSetting(config, SettingsKey::SPInPVIn));
    cvOutFollowsCvIn_->SetValue(ReadSetting(config, SettingsKey::CVOutCVIn));
}

// The child controls still exist here, since the base class destroys them after this body, so
// their values can be read.
SignalSetup::~SignalSetup()
{
    StoreWindowRect(*this, "SignalSetup");
    wxConfigBase& config = *AppContext::Get()->GetConfig();
    config.Write(SettingsKey::SPInPVIn.name, spFollowsPv_->GetValue());
    config.Write(SettingsKey::CVOutCVIn.name, cvOutFollowsCvIn_->GetValue());
}

// The order of the add calls fixes the column numbers. Each type name must suit both the renderer
// and the variant that AddSignalRow puts into that column.
void SignalSetup::BuildColumns()
{
    const auto add = [this](const wxString& title, wxDataViewRenderer* renderer, const char* type, int width,
                            wxAlignment align, bool resizable) {
        // The count before appending is the number of the new column, so view and store columns
        // run in step from 0. A width of 0 asks for automatic sizing.
        auto* column = new wxDataViewColumn(title, renderer, list_->GetColumnCount(),
                                            width > 0 ? FromDIP(width) : wxCOL_WIDTH_AUTOSIZE, align,
                                            resizable ? wxDATAVIEW_COL_RESIZABLE : 0);
        list_->AppendColumn(column, type);
    };
    const auto spin = [](double minimum, double maximum, int digits) {
        return new DataViewSpinDoubleRenderer(minimum, maximum, digits, wxDATAVIEW_CELL_EDITABLE, wxALIGN_RIGHT);
    };
    // The role is inert because CopyToSignalRow and the store's enabling rule find their way by
    // its text; an edit would break both.
    add(_("QVL Signal"), new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_INERT), "string", 96, wxALIGN_LEFT,
        true);
    add(_("Unit"), new DataViewTextRenderer(10), "string", 50, wxALIGN_CENTER, true);
    // Narrower than a long description, so that every column to "Tau (s)"
    // shows on a 1024 x 768 screen; the column can be widened.
    add(_("Description"), new DataViewTextRenderer(50), "string", 120, wxALIGN_CENTER, true);
    auto* minimum = spin(-100000, 100000, -1);
    auto* maximum = spin(-100000, 100000, -1);
    minimum->SetRangeColumns(SetupMinimum, SetupMaximum);
    maximum->SetRangeColumns(SetupMinimum, SetupMaximum);
    add(_("Min"), minimum, "double", 0, wxALIGN_RIGHT, false);
    add(_("Max"), maximum, "double", 0, wxALIGN_RIGHT, false);
    add(_("ID Min"), spin(0, 100, 1), "double", 0, wxALIGN_RIGHT, false);
    add(_("ID Max"), spin(0, 100, 1), "double", 0, wxALIGN_RIGHT, false);
    add(_("Filter Enable"), new wxDataViewToggleRenderer("bool", wxDATAVIEW_CELL_ACTIVATABLE, wxALIGN_CENTER),
        "bool", 0, wxALIGN_CENTER, true);
    // This renderer stores the index of the choice, not its text, hence the type "long": 0 is MA,
    // 1 is FO. The temporary vector lives long enough, as wxArrayString copies the strings.
    add(_("Filter Type"),
        new wxDataViewChoiceByIndexRenderer(wxArrayString(2, std::vector<wxString>{"MA", "FO"}.data())), "long", 80,
        wxALIGN_CENTER, true);
    add(_("Window"), new wxDataViewSpinRenderer(3, 32, wxDATAVIEW_CELL_EDITABLE, wxALIGN_RIGHT), "long", 0,
        wxALIGN_RIGHT, true);
    add(_("SI (s)"), spin(0.05, 1, 2), "double", 0, wxALIGN_RIGHT, false);
    add(_("Tau (s)"), spin(0.05, 1, 2), "double", 0, wxALIGN_RIGHT, false);
}

void SignalSetup::AddSignalRow(TagData& tag)
{
    SignalRowValues row;
    {
        // The tag is locked just for the copy into row, so its mutex is not held while the list is
        // updated.
        std::lock_guard lock(tag.mutex);
        row = RowOfTag(tag);
    }
    wxVector<wxVariant> cells;
    cells.push_back(tag.GetConfiguration());
    cells.push_back(row.units);
    cells.push_back(row.description);
    cells.push_back(row.minimum);
    cells.push_back(row.maximum);
    cells.push_back(row.idminimum);
    cells.push_back(row.idmaximum);
    cells.push_back(row.filterOn);
    cells.push_back(long(row.filterType));
    cells.push_back(long(row.window));
    cells.push_back(row.sampleInterval);
    cells.push_back(row.tau);
    // The row keeps the bare address and owns nothing; OnApply casts it back to a TagData pointer.
    list_->AppendItem(cells, reinterpret_cast<wxUIntPtr>(&tag));
}

bool SignalSetup::CopyToSignalRow(const wxVariant& value, const wxString& role, unsigned column)
{
    for (unsigned row = 0; row < store_->GetItemCount(); ++row) {
        if (store_->GetRole(row) != role)
            continue;
        store_->SetValueByRow(value, row, column);
        // SetValueByRow changes only the stored value; this call makes the control show it. It
        // raises no editing-done event, so a mirrored value does not start another copy.
        store_->RowValueChanged(row, column);
        return true;
    }
    return false;
}

void SignalSetup::OnEditingDone(wxDataViewEvent& event)
{
    // Done before the early return, so other handlers see the event in every case.
    event.Skip();
    if (event.IsEditCancelled() || !event.GetItem().IsOk())
        return;
    const wxString role = store_->GetRole(list_->ItemToRow(event.GetItem()));
    const unsigned column = unsigned(event.GetColumn());
    // The value is taken from the event, because the store receives it only after this handler has
    // run. If Max of "PV_In" is edited to 150, the same column of "SP_In" is set to 150. Earlier
    // differences between the two rows stay; only the edited column is copied.
    if (spFollowsPv_->GetValue() && role == "PV_In")
        CopyToSignalRow(event.GetValue(), "SP_In", column);
    else if (cvOutFollowsCvIn_->GetValue() && role == "CV_In")
        CopyToSignalRow(event.GetValue(), "CV_Out", column);
}

// Reads every row back from the store, including cells that CopyToSignalRow filled, and passes it
// to the tag of that row.
void SignalSetup::OnApply(wxCommandEvent&)
{
    for (unsigned row = 0; row < store_->GetItemCount(); ++row) {
        auto* tag = reinterpret_cast<TagData*>(store_->GetItemData(store_->GetItem(row)));
        const auto cell = [this, row](unsigned column) {
            wxVariant value;
            store_->GetValueByRow(value, row, column);
            return value;
        };
        SignalRowValues values;
        values.units = cell(SetupUnits).GetString();
        values.description = cell(SetupDescription).GetString();
        values.minimum = cell(SetupMinimum).GetDouble();
        values.maximum = cell(SetupMaximum).GetDouble();
        values.idminimum = cell(SetupIdMinimum).GetDouble();
        values.idmaximum = cell(SetupIdMaximum).GetDouble();
        values.filterOn = cell(SetupFilterOn).GetBool();
        values.filterType = int(cell(SetupFilterType).GetLong());
        values.window = int(cell(SetupWindow).GetLong());
        values.sampleInterval = cell(SetupSampleInterval).GetDouble();
        values.tau = cell(SetupTau).GetDouble();
        // A row without a tag is skipped. modified_ is only ever raised, so one changed tag is
        // enough and later unchanged rows do not clear it.
        if (tag && ApplySignalRow(values, *tag))
            modified_ = true;
    }
    // The dialog ends with OK even if nothing changed; IsModified tells the two cases apart.
    EndDialog(wxID_OK);
}
