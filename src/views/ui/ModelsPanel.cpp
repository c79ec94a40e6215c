// The statistics page: a loop's QVL usage and control-error deviation.
#include "views/ui/ModelsPanel.h"

#include "controller/ControllerMPC.h"
#include "views/StatisticsFigures.h"
#include "widgets/ColourGauge.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// Outer margin, in pixels, that the sizers put round both boxes and the rows inside them.
constexpr int border = 5;
constexpr int gaugeMargin = 20;

// Builds a text box that only the program fills. It is disabled, so the operator can neither focus
// nor edit it, and the page writes to it with ChangeValue, which sends no text event.
wxTextCtrl* Display(wxWindow* parent, const char* name)
{
    auto* text = new wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, name);
    text->Disable();
    return text;
}

wxStaticText* Label(wxWindow* parent, const wxString& text, const char* name)
{
    return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
}

// The gauge and its "poor" ... "good" row under it.
void AddGauge(wxStaticBoxSizer* box, ColourGauge*& gauge, const char* poorName, const char* goodName)
{
    // The gauge and its words are children of the static box, not of the panel, because wxWidgets
    // expects controls inside a wxStaticBoxSizer to have the box as their parent.
    wxWindow* area = box->GetStaticBox();
    gauge = new ColourGauge(area, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    box->Add(gauge, 0, wxLEFT | wxRIGHT | wxEXPAND, gaugeMargin);
    auto* scale = new wxBoxSizer(wxHORIZONTAL);
    scale->Add(Label(area, _("poor"), poorName), 0);
    // The spacer takes all the spare width and so pushes "good" to the right end. With the same
    // margin on the gauge and on this row, the two words stand under the gauge's two ends.
    scale->AddStretchSpacer(1);
    scale->Add(Label(area, _("good"), goodName), 0);
    box->Add(scale, 0, wxLEFT | wxRIGHT | wxEXPAND, gaugeMargin);
}

} // namespace

ModelsPanel::ModelsPanel(wxWindow* parent) : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL)
{
    // One row of two equal cells: the wider box sets the width of both. The stretch spacers
    // further down take up the rest of the page, so the pair stays at the top left at its natural
    // size.
    auto* boxes = new wxGridSizer(1, 2, 0, 0);
    boxes->Add(CreateUsageBox(), 1, wxALL | wxEXPAND, border);
    boxes->Add(CreateDeviationBox(), 1, wxALL | wxEXPAND, border);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(boxes, 0);
    row->AddStretchSpacer(1);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(row, 0, wxEXPAND);
    page->AddStretchSpacer(1);
    SetSizer(page);

    // The bindings have to follow the two Create calls, which assign the control pointers used
    // from here on.
    resetUsage_->Bind(wxEVT_BUTTON, &ModelsPanel::OnResetUsageClick, this);
    target_->Bind(wxEVT_SPINCTRLDOUBLE, &ModelsPanel::OnTargetChanged, this);
    resetDeviation_->Bind(wxEVT_BUTTON, &ModelsPanel::OnResetDeviationClick, this);
    // The page gives a gauge -1 when there is no figure to show. The constructor sets up the same
    // empty state as SetController with null, so a first call with null finds nothing to change in
    // the date or the usage button.
    usageGauge_->SetValue(-1);
    scoreGauge_->SetValue(-1);
    resetUsage_->Disable();
    resetDeviation_->Disable();
    // Composited: the gauges and texts change every second without flicker.
    SetDoubleBuffered(true);
}

wxSizer* ModelsPanel::CreateUsageBox()
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("QVL Usage"));
    wxWindow* area = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);
    grid->Add(Label(area, _("Start Date"), "ID_STATICTEXT1"), 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    startDate_ = Display(area, "ID_TEXTCTRL2");
    // The locale's date and time in full, with room for the control's frame.
    const wxString sample = wxDateTime(28, wxDateTime::Dec, 2026, 23, 58, 58).Format("%x %X");
    // The sample has two digits in the day, month, hour, minute and second, so its text is about
    // as long as a real date gets. The -1 leaves the height at the control's default.
    startDate_->SetMinSize(wxSize(startDate_->GetTextExtent(sample).x + FromDIP(24), -1));
    grid->Add(startDate_, 1, wxALL | wxEXPAND, border);
    grid->Add(Label(area, _("QVL Control"), "ID_STATICTEXT2"), 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    grid->Add(usage_ = Display(area, "ID_TEXTCTRL1"), 1, wxALL | wxEXPAND, border);
    box->Add(grid, 0, wxEXPAND);
    resetUsage_ = new wxButton(area, wxID_ANY, _("Reset"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               "ID_BUTTON1");
    box->Add(resetUsage_, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    AddGauge(box, usageGauge_, "ID_STATICTEXT3", "ID_STATICTEXT4");
    return box;
}

wxSizer* ModelsPanel::CreateDeviationBox()
{
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, _("QVL Standard Deviation"));
    wxWindow* area = box->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2);
    grid->AddGrowableCol(1);
    grid->Add(Label(area, _("Target"), "ID_STATICTEXT9"), 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    // The target runs from 0.1 to 100.0 in steps of 0.1 and starts at 1.0, so ScoreGauge is never
    // handed a zero or negative target from here.
    target_ = new wxSpinCtrlDouble(area, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0.1,
                                   100.0, 1.0, 0.1, "ID_SPINCTRLDOUBLE2");
    grid->Add(target_, 1, wxALL | wxEXPAND, border);
    grid->Add(Label(area, _("Current"), "ID_STATICTEXT10"), 0, wxALL | wxALIGN_CENTER_VERTICAL, border);
    grid->Add(deviation_ = Display(area, "ID_TEXTCTRL4"), 1, wxALL | wxEXPAND, border);
    box->Add(grid, 0, wxEXPAND);
    resetDeviation_ = new wxButton(area, wxID_ANY, _("Reset"), wxDefaultPosition, wxDefaultSize, 0,
                                   wxDefaultValidator, "ID_BUTTON2");
    box->Add(resetDeviation_, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, border);
    AddGauge(box, scoreGauge_, "ID_STATICTEXT11", "ID_STATICTEXT12");
    return box;
}

// Runs at every refresh, so it separates what changes with the selection from what changes with
// time. The start date is read only when another loop arrives, while usage and deviation are read
// on each call. The pointer is kept between calls for the two reset handlers and is not owned, so
// a loop has to be deselected with null before it goes away.
void ModelsPanel::SetController(ControllerMPC* loop)
{
    if (loop != controller_)
    {
        controller_ = loop;
        startDate_->ChangeValue(loop != nullptr ? loop->GetStartDateText() : wxString());
        resetUsage_->Enable(loop != nullptr);
    }
    resetDeviation_->Enable(loop != nullptr);
    if (loop == nullptr)
    {
        // The usage text goes too: a figure left from the previous loop would
        // read as this selection's.
        usage_->ChangeValue(wxString());
        deviation_->ChangeValue(wxString());
        usageGauge_->SetValue(-1);
        scoreGauge_->SetValue(-1);
        return;
    }
    // The figure is read once and used for both text and gauge, so the two cannot disagree within
    // one refresh.
    const double usage = loop->GetUsage();
    usage_->ChangeValue(UsageText(usage));
    usageGauge_->SetValue(UsageGauge(usage));
    const double deviation = loop->GetStandardDeviation();
    deviation_->ChangeValue(DeviationText(deviation));
    // The target is taken from the spin control at each refresh, which is why a change of target
    // needs no work of its own.
    scoreGauge_->SetValue(ScoreGauge(deviation, target_->GetValue()));
}

void ModelsPanel::OnResetUsageClick(wxCommandEvent&)
{
    // The button is disabled while no loop is shown, so this branch is only a guard; it leaves the
    // date empty, as SetController does.
    if (controller_ == nullptr)
    {
        startDate_->ChangeValue(wxString());
        return;
    }
    controller_->ResetUsage();
    // The date is read again here because SetController reads it only when the loop changes;
    // otherwise the old date would stay for as long as this loop is selected.
    startDate_->ChangeValue(controller_->GetStartDateText());
}

void ModelsPanel::OnTargetChanged(wxSpinDoubleEvent&)
{
    // The score follows the new target at the next refresh.
}

// Only passes the request on. The text and the gauge keep their old figures until the next
// SetController call reads the deviation again.
void ModelsPanel::OnResetDeviationClick(wxCommandEvent&)
{
    if (controller_ != nullptr)
        controller_->ResetStandardDeviation();
}
