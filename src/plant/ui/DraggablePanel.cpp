/*
 * Builds the block of one loop and keeps it in step with the loop's controller. The constructor
 * creates the controls, lays them out and only then binds commands and mouse handlers. Edited
 * properties and loaded XML go to the controller first; the loop number and the titles are then
 * read back from it. Size changes, edits, selection and deletion leave the block as events for the
 * diagram to act on, while the lamps are redrawn directly, against the states remembered in the
 * fields.
 */
#include "plant/ui/DraggablePanel.h"

#include "controller/Controller.h"
#include "plant/DiagramLoopHost.h"
#include "plant/LoopNumbers.h"
#include "plant/ui/DiagramEvents.h"
#include "plant/ui/MenuEntries.h"
#include "plant/ui/PlantPanel.h"
#include "widgets/BlueButton.h"

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace
{

const int idSelect = wxNewId();
const int idExpand = wxNewId();
const int idDelete = wxNewId();
const int idLogic = wxNewId();
const int idTrend = wxNewId();

const wxSize lampSize(20, 20);

wxFont BlockFont(int points)
{
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_MODERN).Weight(800));
}

// GTK applies a label's new font only when it next computes its styles, so
// the label's own best size still has the old font's measure: take the size
// from the font itself.
void FitLabel(wxStaticText* label)
{
    // The sizers work from this minimum size, so it has to be renewed after a label change and
    // before Layout and Fit.
    label->SetMinSize(label->GetTextExtent(label->GetLabel()));
}

} // namespace

DraggablePanel::DraggablePanel(PlantPanel* parent, wxWindowID id, Controller* controller, const wxPoint& position,
                               std::unique_ptr<DiagramLoopHost> loopHost)
    : wxPanel(parent, id, position, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_RAISED, "panel"),
      loopHost_(std::move(loopHost)),
      controller_(controller),
      greenLamp_(wxArtProvider::GetBitmapBundle("ART_LED_GREEN", wxART_BUTTON, lampSize)),
      redLamp_(wxArtProvider::GetBitmapBundle("ART_LED_RED", wxART_BUTTON, lampSize)),
      yellowLamp_(wxArtProvider::GetBitmapBundle("ART_LED_YELLOW", wxART_BUTTON, lampSize))
{
    controller_->SetPanel(this);
    SetBackgroundColour(ButtonBlue());
    BuildLayout();
    UpdateLayout();

    // Sent with the block's own id, so the two button handlers below, bound to idLogic and
    // idTrend, do not take it and it travels on to the parent.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SendItemEvent(*this, wxEVT_BUTTON); }, idSelect);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ToggleExpanded(); }, idExpand);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { Delete(); }, idDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditScript(); }, idLogic);
    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) { wxMessageBox(_("Work in progress"), _("Message"), wxOK | wxCENTRE, this); },
         idTrend);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { drag_.CaptureLost(); });
    // Mouse events do not propagate from a child to its parent, so the labels and lamps are bound
    // one by one; otherwise the block could be dragged only by its bare background. The two
    // buttons are left out and keep their clicks. The pointers are set by BuildLayout, which must
    // have run.
    for (wxWindow* window : std::initializer_list<wxWindow*>{this, title_, connectionText_, controlText_,
                                                             learningText_, headerLamp_, connectionLamp_,
                                                             controlLamp_, learningLamp_})
        BindMouse(*window);
}

DraggablePanel::~DraggablePanel()
{
    // The controller goes first: its thread may still queue through the host.
    delete controller_;
    // loopHost_ is a member and is destroyed after this body, so the host outlives the controller.
    controller_ = nullptr;
}

bool DraggablePanel::IsQvl() const
{
    return controller_->GetType() == qvlLoopType;
}

void DraggablePanel::BuildLayout()
{
    const wxColour light = ButtonLight();
    title_ = new wxStaticText(this, wxID_ANY, controller_->GetTitle(false), wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL, "staticText");
    title_->SetFont(BlockFont(20));
    title_->SetForegroundColour(light);
    headerLamp_ = new wxStaticBitmap(this, wxID_ANY, redLamp_, wxDefaultPosition, wxDefaultSize, 0, "staticBitmap");

    headerSizer_ = new wxBoxSizer(wxHORIZONTAL);
    headerSizer_->Add(title_, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    headerSizer_->Add(headerLamp_, 0, wxEXPAND | wxRIGHT, 5);

    detailSizer_ = new wxBoxSizer(wxVERTICAL);
    // Takes the member pointers by reference, so each call both builds a row and fills in the
    // fields that SetLEDs and UpdateLayout use later.
    const auto addRow = [this](const wxString& label, wxStaticText*& text, wxStaticBitmap*& lamp) {
        text = new wxStaticText(this, wxID_ANY, label);
        text->SetFont(BlockFont(16));
        text->SetForegroundColour(*wxBLACK);
        // Red matches the initial state fields. SetLEDs skips a state that has not changed, so a
        // lamp starting in another colour would keep it until the first real change.
        lamp = new wxStaticBitmap(this, wxID_ANY, redLamp_);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(text, 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
        row->Add(lamp, 0, wxEXPAND | wxRIGHT, 5);
        detailSizer_->Add(row, 0, wxEXPAND);
    };
    addRow(_("Connection"), connectionText_, connectionLamp_);
    addRow(_("QVL Control"), controlText_, controlLamp_);
    addRow(_("QVL Learning"), learningText_, learningLamp_);
    logicButton_ = new BlueButton(this, idLogic, _("Logic"));
    trendButton_ = new BlueButton(this, idTrend, _("Trend"));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(logicButton_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    buttons->Add(trendButton_, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    // Rows and buttons share one sizer, so UpdateLayout can show or hide them with a single call.
    detailSizer_->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL, 0);

    outerSizer_ = new wxBoxSizer(wxVERTICAL);
    outerSizer_->Add(headerSizer_, 0, wxEXPAND, 0);
    outerSizer_->Add(detailSizer_, 0, wxEXPAND);
    // The window now owns the outer sizer and, through it, the nested ones; the sizer fields are
    // plain references and must not be deleted.
    SetSizer(outerSizer_);
}

void DraggablePanel::BindMouse(wxWindow& window)
{
    window.Bind(wxEVT_LEFT_DOWN, &DraggablePanel::OnLeftDown, this);
    window.Bind(wxEVT_MOTION, &DraggablePanel::OnMotion, this);
    window.Bind(wxEVT_LEFT_UP, &DraggablePanel::OnLeftUp, this);
    window.Bind(wxEVT_RIGHT_DOWN, &DraggablePanel::OnRightDown, this);
}

// Reports a new layout but no change, unlike ToggleExpanded; setting the present state again sends
// nothing.
void DraggablePanel::SetExpanded(bool expanded)
{
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    UpdateLayout();
    SendItemEvent(*this, DraggableLayoutEventType);
}

void DraggablePanel::ToggleExpanded()
{
    expanded_ = !expanded_;
    UpdateLayout();
    SendItemEvent(*this, DraggableLayoutEventType);
    // The user's own toggle also counts as a change of the item, hence the second event.
    SendItemEvent(*this, DraggableChangeEventType);
}

void DraggablePanel::UpdateLayout()
{
    const bool qvl = IsQvl();
    // A plain block never shows its detail rows, whatever its expanded flag.
    const bool showDetail = expanded_ && qvl;
    // The title's form follows expanded_ alone, so it switches for a plain block too, although
    // that block shows no details.
    title_->SetLabel(controller_->GetTitle(expanded_));
    for (wxStaticText* label : {title_, connectionText_, controlText_, learningText_})
        FitLabel(label);
    // Stands in for the control lamp while the details are hidden; a plain block shows neither.
    headerLamp_->Show(!expanded_ && qvl);
    outerSizer_->Show(detailSizer_, showDetail, true);
    headerSizer_->Layout();
    outerSizer_->Layout();
    // Comes last because the block's size depends on the new label sizes and on which rows are
    // shown.
    Fit();
}

void DraggablePanel::SetLamp(wxStaticBitmap* lamp, bool& state, bool green)
{
    if (state == green)
        return;
    state = green;
    lamp->SetBitmap(green ? greenLamp_ : redLamp_);
}

void DraggablePanel::SetLEDs(bool connection, Learning learning, bool control)
{
    SetLamp(connectionLamp_, connectionGreen_, connection);
    if (learning != learningShown_)
    {
        learningShown_ = learning;
        learningLamp_->SetBitmap(learning == Learning::running   ? greenLamp_
                                 : learning == Learning::waiting ? yellowLamp_
                                                                 : redLamp_);
    }
    // The header lamp has no state field of its own and shares controlGreen_. SetLamp overwrites
    // that field, so the test and the header lamp have to stay ahead of it: when control turns
    // from false to true, both lamps go green here, and a repeated true touches neither.
    if (controlGreen_ != control)
    {
        headerLamp_->SetBitmap(control ? greenLamp_ : redLamp_);
        SetLamp(controlLamp_, controlGreen_, control);
    }
}

bool DraggablePanel::SetProperty(const wxString& name, const wxVariant& value)
{
    // A refused value leaves the host, the layout and the diagram untouched.
    if (!controller_->OnPropertyChanged(name, value))
        return false;
    // The edit may have been the loop number, so the host gets the controller's current one after
    // each accepted edit. A plain block has no host.
    if (loopHost_)
        loopHost_->SetNumber(controller_->GetIndex());
    // Runs before the event, so the diagram's handlers find the block at its final size.
    UpdateLayout();
    SendItemEvent(*this, DraggableChangeEventType);
    return true;
}

void DraggablePanel::SaveXml(wxXmlNode* element) const
{
    controller_->SaveXml(element);
}

void DraggablePanel::LoadXml(const wxXmlNode* element)
{
    controller_->LoadXml(element);
    // The XML may bring another loop number, and the host has to follow it. Unlike SetProperty,
    // loading sends no change event.
    if (loopHost_)
        loopHost_->SetNumber(controller_->GetIndex());
    UpdateLayout();
}

std::uint64_t DraggablePanel::GetSerial() const
{
    return loopHost_ ? loopHost_->GetSerial() : 0;
}

void DraggablePanel::ScriptEventHandled()
{
    if (loopHost_)
        loopHost_->ScriptEventHandled();
}

void DraggablePanel::Delete()
{
    const int answer = wxMessageBox(_("Do you really want to delete this controller?"), _("Confirm deletion"),
                                    wxYES_NO | wxICON_EXCLAMATION | wxCENTRE, this);
    // Only passes the request on. The diagram handles it before SendItemEvent returns, so nothing
    // here uses the block afterwards.
    if (answer == wxYES)
        SendItemEvent(*this, DraggableDeleteEventType);
}

void DraggablePanel::OnLeftDown(wxMouseEvent& event)
{
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    // The position in the event is relative to the window under the mouse, which may be a label or
    // a lamp, so the drag is given that window as well as the block that moves.
    drag_.Press(*this, source != nullptr ? *source : *this, event);
}

void DraggablePanel::OnMotion(wxMouseEvent& event)
{
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    drag_.Motion(*this, source != nullptr ? *source : *this, event);
}

void DraggablePanel::OnLeftUp(wxMouseEvent&)
{
    // A release without a running drag stops at the first test; the layout event also needs
    // Release to return true.
    if (drag_.IsDragging() && drag_.Release(*this))
        SendItemEvent(*this, DraggableLayoutEventType);
}

void DraggablePanel::OnRightDown(wxMouseEvent&)
{
    wxMenu menu;
    // A plain block has no details to expand, and its menu offers Delete alone.
    if (IsQvl())
    {
        AppendEntry(menu, idSelect, _("Select"), wxART_TICK_MARK);
        // Both entries use idExpand, since ToggleExpanded flips whichever state is current; only
        // the label and icon differ.
        if (expanded_)
            AppendEntry(menu, idExpand, _("Shrink"), wxART_MINUS);
        else
            AppendEntry(menu, idExpand, _("Expand"), wxART_PLUS);
        menu.AppendSeparator();
    }
    AppendEntry(menu, idDelete, _("Delete"), wxART_DELETE);
    ShowItemMenu(*this, menu);
}
