// The process-case viewer's controls, layout and remembered position.
#include "views/ui/CaseIDViewer.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "views/ui/ModelPanel.h"
#include "widgets/WindowGeometry.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Builds the dialog's controls and sizers, connects their events and keeps the window position
// between openings. BuildControls stacks the rows from top to bottom, and the row builders store
// in members the controls that the viewer fills or reads later. The choices and the notebook are
// left empty here; the constructor fills them. It then fits the window before RestorePosition
// runs, and the destructor calls StorePosition.
constexpr int gap = 5;
// The common start of two configuration keys, "CaseIDviewerLeft" and "CaseIDviewerTop". With
// another spelling, positions already stored would no longer be found.
const wxString positionKey = "CaseIDviewer";

// The family is the fallback where the named face is not installed.
wxFont CaptionFont()
{
    return wxFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Bold());
}

// An empty name is replaced by the toolkit's default one. A given name is the window's name, by
// which it can be looked up; it is not shown.
wxStaticText* Label(wxWindow* parent, const wxString& text, wxWindowID id = wxID_ANY, const wxString& name = "")
{
    return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, 0,
                            name.empty() ? wxString(wxStaticTextNameStr) : name);
}

// Only the width is fixed. The bottom row adds the line with wxEXPAND, which stretches it to the
// height of the row.
wxStaticLine* Separator(wxWindow* parent, const wxString& name)
{
    return new wxStaticLine(parent, wxID_ANY, wxDefaultPosition, wxSize(4, -1), wxLI_VERTICAL, name);
}

} // namespace

// The windows are children of the dialog and the nested sizers belong to the sizer that holds
// them. SetSizer hands the outermost one to the dialog, so nothing here is deleted by hand.
void CaseIDViewer::BuildControls()
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(BuildDescriptionRow(), 0, wxEXPAND | wxALL, gap);
    column->Add(BuildSetupRow(), 0, wxEXPAND | wxALL, gap);

    notebook_ = new wxNotebook(this, ID_NOTEBOOK1, wxDefaultPosition, wxDefaultSize, 0, "ID_NOTEBOOK1");
    // With proportion 0 the notebook keeps its own best height, and extra height goes to the rows
    // below.
    column->Add(notebook_, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* analysisRow = new wxBoxSizer(wxHORIZONTAL);
    analysisRow->Add(Label(this, _("Loop Tuning Setup Analysis"), wxID_ANY, "ID_STATICTEXT12"), 0,
                     wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    generate_ = new wxButton(this, ID_BUTTON1, _("Generate"), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, "ID_BUTTON1");
    analysisRow->Add(generate_, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(analysisRow, 0, wxALL, gap);

    // Read-only stops typing only; the analysis is still set from code.
    advice_ = new wxTextCtrl(this, ID_TEXTCTRL10, wxEmptyString, wxDefaultPosition, wxSize(-1, 80),
                             wxTE_MULTILINE | wxTE_READONLY, wxDefaultValidator, "ID_TEXTCTRL10");
    // The height left by the fixed rows is shared 4 to 1 with the bottom row, as far as their
    // minimum sizes allow: of 250 pixels the text gets 200 and the row 50.
    column->Add(advice_, 4, wxEXPAND | wxLEFT | wxRIGHT, gap);
    column->Add(BuildBottomRow(), 1, wxEXPAND | wxALL, gap);
    SetSizer(column);
}

wxBoxSizer* CaseIDViewer::BuildDescriptionRow()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* descriptionLabel = Label(this, _("Case Description:"));
    descriptionLabel->SetFont(CaptionFont());
    row->Add(descriptionLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    description_ = new wxTextCtrl(this, ID_TEXTCTRL1, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, "ID_TEXTCTRL1");
    // Limits what the user can type to 25 characters.
    description_->SetMaxLength(25);
    description_->SetMinSize(wxSize(220, -1));
    row->Add(description_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    wxStaticText* caseLabel = Label(this, _("Process Case:"), wxID_ANY, "ID_STATICTEXT10");
    caseLabel->SetFont(CaptionFont());
    row->Add(caseLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    // The dash stands until ShowCurrentCase sets the number. The minimum width below keeps room
    // for a longer text than the dash.
    caseNumber_ = Label(this, "-", ID_STATICTEXT18, "ID_STATICTEXT18");
    caseNumber_->SetFont(CaptionFont());
    caseNumber_->SetMinSize(wxSize(32, -1));
    row->Add(caseNumber_, 0, wxALIGN_CENTER_VERTICAL);
    return row;
}

// Adds exactly two cells, caption and value, which make one row of a two-column grid. A single
// cell added in between would shift all later pairs. The returned value label is empty; the caller
// keeps it so that ShowCurrentCase can set its text.
wxStaticText* CaseIDViewer::AddValueRow(wxFlexGridSizer* grid, const wxString& label, int minWidth)
{
    grid->Add(Label(this, label), 0, wxALIGN_CENTER_VERTICAL);
    wxStaticText* value = Label(this, wxEmptyString);
    // The dialog is fitted while the values are still empty, so the minimum width reserves the
    // room their texts will need. A width of 0 leaves the label at its natural size.
    if (minWidth > 0)
        value->SetMinSize(wxSize(minWidth, -1));
    grid->Add(value, 0, wxALIGN_CENTER_VERTICAL);
    return value;
}

wxBoxSizer* CaseIDViewer::BuildSetupRow()
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* setups = new wxBoxSizer(wxVERTICAL);
    auto* basic = new wxStaticBoxSizer(wxVERTICAL, this, _("Basic Setup"));
    // Two columns, with 5 pixels between rows and 15 between columns. The grid is kept in a member
    // because ShowCurrentCase lays it out again after changing the process type.
    basicGrid_ = new wxFlexGridSizer(2, gap, 3 * gap);
    updateRate_ = AddValueRow(basicGrid_, _("Update rate (s):"), 96);
    processType_ = AddValueRow(basicGrid_, _("Process Type:"), 0);
    horizon_ = AddValueRow(basicGrid_, _("Prediction Horizon:"), 96);
    basic->Add(basicGrid_, 0, wxALL, gap);
    setups->Add(basic, 0, wxEXPAND | wxBOTTOM, gap);
    auto* advanced = new wxStaticBoxSizer(wxVERTICAL, this, _("Advanced Setup"));
    auto* advancedGrid = new wxFlexGridSizer(2, gap, 3 * gap);
    laguerrePole_ = AddValueRow(advancedGrid, _("Laguerre Pole:"), 64);
    controlRate_ = AddValueRow(advancedGrid, _("Control Rate:"), 64);
    scalingRate_ = AddValueRow(advancedGrid, _("Scaling Rate:"), 64);
    distGainFactor_ = AddValueRow(advancedGrid, _("Dist Gain Factor:"), 0);
    advanced->Add(advancedGrid, 0, wxALL, gap);
    setups->Add(advanced, 0, wxEXPAND);
    row->Add(setups, 0, wxRIGHT, gap);

    auto* included = new wxStaticBoxSizer(wxVERTICAL, this, _("Included Models"));
    wxStaticBox* box = included->GetStaticBox();
    // Derived from the box's current font, so it follows the system font size: 10 points become
    // 12.
    box->SetFont(box->GetFont().Bold().Scaled(1.2f));
    included->Add(Label(this, _("Main (CV-PV)"), wxID_ANY, "ID_STATICTEXT9"), 0, wxALL, gap);
    distBox_ = new wxCheckBox(this, ID_CHECKBOX1, _("Unmeasured Disturbance"), wxDefaultPosition, wxDefaultSize, 0,
                              wxDefaultValidator, "ID_CHECKBOX1");
    included->Add(distBox_, 0, wxALL, gap);
    auto* measured = new wxStaticBoxSizer(wxVERTICAL, this, _("Measured Disturbance"));
    // The index is the one used for record_.extEnabled, while the texts count from other numbers:
    // box 0 reads "External 1" and is named "ID_CHECKBOX3", box 4 reads "External 5" and is named
    // "ID_CHECKBOX7".
    for (std::size_t i = 0; i < extBoxes_.size(); ++i)
    {
        extBoxes_[i] = new wxCheckBox(this, ID_EXT_CHECKBOXES[i], wxString::Format(_("External %zu"), i + 1),
                                      wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                      wxString::Format("ID_CHECKBOX%zu", i + 3));
        measured->Add(extBoxes_[i], 0, wxALL, 2);
    }
    included->Add(measured, 0, wxEXPAND | wxALL, gap);
    row->Add(included, 1, wxEXPAND);
    return row;
}

// Both choices start without entries. The constructor adds the target numbers, and RefreshSavedIds
// the saved ones.
wxBoxSizer* CaseIDViewer::BuildBottomRow()
{
    bottomRow_ = new wxBoxSizer(wxHORIZONTAL);
    saveAs_ = new wxButton(this, ID_BUTTON2, _("Save as ID"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "ID_BUTTON2");
    saveAs_->SetToolTip(_("Save case ID#"));
    targetId_ = new wxChoice(this, ID_CHOICE1, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                             "ID_CHOICE1");
    edit_ = new wxButton(this, ID_BUTTON3, _("Edit ID"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                         "ID_BUTTON3");
    edit_->SetToolTip(_("Edit case ID#"));
    delete_ = new wxButton(this, ID_BUTTON4, _("Delete ID"), wxDefaultPosition, wxDefaultSize, 0,
                           wxDefaultValidator, "ID_BUTTON4");
    delete_->SetToolTip(_("Delete case ID#"));
    savedChoice_ = new wxChoice(this, ID_CHOICE2, wxDefaultPosition, wxSize(60, -1), 0, nullptr, 0,
                                wxDefaultValidator, "ID_CHOICE2");

    const int centred = wxALIGN_CENTER_VERTICAL | wxRIGHT;
    bottomRow_->Add(saveAs_, 0, centred, gap);
    bottomRow_->Add(targetId_, 0, centred, gap);
    bottomRow_->Add(Separator(this, "ID_STATICLINE1"), 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    bottomRow_->Add(edit_, 0, centred, gap);
    bottomRow_->Add(delete_, 0, centred, gap);
    bottomRow_->Add(savedChoice_, 0, centred, gap);
    bottomRow_->Add(Separator(this, "ID_STATICLINE2"), 0, wxEXPAND | wxLEFT | wxRIGHT, gap);
    auto* buttons = new wxStdDialogButtonSizer();
    // The standard OK id lets wxDialog close itself, so BindEvents needs no handler for this
    // button. Closing does not save the edits.
    wxButton* close = new wxButton(this, wxID_OK, _("Close"));
    close->SetDefault();
    buttons->AddButton(close);
    // Realize arranges the buttons in the platform's order and must follow the last AddButton.
    buttons->Realize();
    // Takes the spare width, which pushes the Close button to the right edge.
    bottomRow_->AddStretchSpacer();
    bottomRow_->Add(buttons, 0, wxALIGN_CENTER_VERTICAL);
    return bottomRow_;
}

// Needs the controls from BuildControls. All the check boxes share one handler, because
// UpdateModelPages reads every box again and need not know which one changed.
void CaseIDViewer::BindEvents()
{
    distBox_->Bind(wxEVT_CHECKBOX, &CaseIDViewer::OnIncludeModel, this);
    for (wxCheckBox* box : extBoxes_)
        box->Bind(wxEVT_CHECKBOX, &CaseIDViewer::OnIncludeModel, this);
    generate_->Bind(wxEVT_BUTTON, &CaseIDViewer::OnGenerateAnalysis, this);
    saveAs_->Bind(wxEVT_BUTTON, &CaseIDViewer::OnSaveAsId, this);
    edit_->Bind(wxEVT_BUTTON, &CaseIDViewer::OnEditId, this);
    delete_->Bind(wxEVT_BUTTON, &CaseIDViewer::OnDeleteId, this);
}

void CaseIDViewer::RestorePosition()
{
    ConfigManager* config = AppContext::Get()->GetConfig();
    long left = 0;
    long top = 0;
    // Both coordinates must be read, or the dialog is centred; a left value without a top one is
    // not used. The size is the current one, since only the position is stored.
    if (config != nullptr && config->Read(positionKey + "Left", &left) && config->Read(positionKey + "Top", &top))
        PlaceOnScreen(*this, wxRect(wxPoint(static_cast<int>(left), static_cast<int>(top)), GetSize()));
    else
        CentreInsideScreen(*this);
}

void CaseIDViewer::StorePosition()
{
    ConfigManager* config = AppContext::Get()->GetConfig();
    if (config == nullptr)
        return;
    // The window still exists here, because the destructor calls this before the base class is
    // destroyed.
    const wxPoint position = GetPosition();
    // The second key only after the first: half a position reads as none.
    if (config->Write(positionKey + "Left", static_cast<long>(position.x)))
        config->Write(positionKey + "Top", static_cast<long>(position.y));
}
