// The trace window: which step-response curves the control panel draws, and
// in which colours.
#include "views/ui/TraceSetupFrame.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/SettingsKeys.h"

#include <wx/colordlg.h>
#include <algorithm>
#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>

// The header's declaration needs this one definition, and the namespace-level object exists before
// any window can bind to it or send it.
wxDEFINE_EVENT(TraceColourEventType, wxCommandEvent);

namespace {

// One row of the trace table. The label is stored untranslated, and the two settings are held by
// reference, so they have to outlive the table.
struct TraceKeys
{
    const char* label;
    const ColourSetting& colour;
    const BooleanSetting& shown;
};

// In trace order: control model, learning model, estimates, horizon.
const std::array<TraceKeys, TraceSetupFrame::traceCount>& Traces()
{
    // A row's position is the trace index used by the three member arrays and by the integer of
    // the colour event, so reordering rows renumbers the traces for whoever receives that event.
    // wxTRANSLATE only marks a label for the catalogue; the constructor looks up the translation
    // when it builds the row.
    static const std::array<TraceKeys, TraceSetupFrame::traceCount> traces{{
        {wxTRANSLATE("Model for Control"), SettingsKey::ControlPanelColorControl, SettingsKey::ControlPanelControl},
        {wxTRANSLATE("Learning Model"), SettingsKey::ControlPanelColorLearning, SettingsKey::ControlPanelLearning},
        {wxTRANSLATE("Model Estimates"), SettingsKey::ControlPanelColorEstimates, SettingsKey::ControlPanelEstimates},
        {wxTRANSLATE("Prediction Horizon"), SettingsKey::ControlPanelColorPredictionHorizon,
         SettingsKey::ControlPanelPredHor},
    }};
    return traces;
}

constexpr int swatchSide = 12; // DIP

} // namespace

TraceSetupFrame::TraceSetupFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                                 const wxSize& size, long style)
    // Created with the toolkit's default size, a GTK window keeps that size
    // (400 x 250) when it is first shown, whatever Fit set meanwhile; a
    // token size lets the fitted one stand.
    : wxMiniFrame(parent, id, title, pos, size == wxDefaultSize ? wxSize(1, 1) : size, style, "frame")
{
    panel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    // Two columns: AddTrace puts in a check box and then a swatch button, so each call fills one
    // row.
    grid_ = new wxFlexGridSizer(2);
    const wxConfigBase& config = *AppContext::Get()->GetConfig();
    // AddTrace numbers its rows by call order, so this loop has to run in table order for slot i
    // to belong to trace i.
    for (const TraceKeys& trace : Traces())
        AddTrace(wxGetTranslation(trace.label), wxColour(ReadSetting(config, trace.colour)));
    // Needs the check boxes from the loop above. SetValue sends no check box event, so restoring
    // the stored state notifies nobody.
    for (std::size_t i = 0; i < Traces().size(); ++i)
        checkBoxes_[i]->SetValue(ReadSetting(config, Traces()[i].shown));
    panel_->SetSizer(grid_);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(panel_, 1, wxEXPAND);
    SetSizerAndFit(frameSizer);
    SetClientSize(frameSizer->GetMinSize());

    // Closing only hides the window: the panel shows it again as it was.
    Bind(wxEVT_CLOSE_WINDOW, &TraceSetupFrame::OnClose, this);
    // Button clicks are command events and travel up from the panel to the frame, so this single
    // binding serves all the swatches.
    Bind(wxEVT_BUTTON, &TraceSetupFrame::OnColourButton, this);
}

// Saves the choices. The check boxes are child windows, which the base class destructors destroy
// later, so their state can still be read here; the application context and its configuration must
// still exist too.
TraceSetupFrame::~TraceSetupFrame()
{
    wxConfigBase& config = *AppContext::Get()->GetConfig();
    // GetRGB packs red into the lowest byte, then green, then blue: (76, 123, 209) is stored as 76
    // + 123 * 256 + 209 * 65536 = 13728588. Alpha is not kept.
    for (std::size_t i = 0; i < Traces().size(); ++i)
        config.Write(Traces()[i].colour.name, static_cast<long>(colours[i].GetRGB()));
    for (std::size_t i = 0; i < Traces().size(); ++i)
        config.Write(Traces()[i].shown.name, checkBoxes_[i]->GetValue());
}

wxColour TraceSetupFrame::GetColour(int index) const
{
    // Checked while the index is still signed, as the cast would turn -1 into a huge subscript.
    if (index < 0 || index >= traceCount)
        return wxNullColour;
    return colours[static_cast<std::size_t>(index)];
}

bool TraceSetupFrame::IsTraceChecked(int index) const
{
    // The range tests come first so that && stops before the array is touched; an index outside
    // the traces counts as unchecked. GetCheckBox, in contrast, throws for such an index.
    return index >= 0 && index < traceCount && checkBoxes_[static_cast<std::size_t>(index)]->GetValue();
}

wxBitmap TraceSetupFrame::MakeSwatch(const wxColour& colour, const wxSize& size)
{
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
    dc.SetPen(*wxBLACK_PEN);
    // The one-pixel outline lies inside the given size, so a 12 x 12 swatch shows 10 x 10 pixels
    // of colour.
    dc.DrawRectangle(wxPoint(0, 0), size);
    // The bitmap has to leave the device context before it is handed out, because a bitmap still
    // selected there may not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Adds one row and records its parts in the next free slot of the three arrays. There is no bounds
// check, so it may run at most traceCount times.
wxCheckBox* TraceSetupFrame::AddTrace(const wxString& label, const wxColour& colour)
{
    auto* check = new wxCheckBox(panel_, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                 "check");
    grid_->Add(check, 1, wxALL | wxEXPAND, 5);
    auto* button = new wxBitmapButton(panel_, wxID_ANY, MakeSwatch(colour, FromDIP(wxSize(swatchSide, swatchSide))),
                                      wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, wxDefaultValidator, "button");
    grid_->Add(button, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER, 5);
    // The counter's old value is the index: the first call gets 0 and leaves 1 for the next.
    const auto index = static_cast<std::size_t>(added_++);
    colours[index] = colour;
    swatchButtons[index] = button;
    checkBoxes_[index] = check;
    return check;
}

std::optional<wxColour> TraceSetupFrame::ChooseColour(const wxColour& initial)
{
    wxColourData data;
    data.SetColour(initial);
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetColourData().GetColour();
}

// Finds the trace by comparing button pointers, asks for a colour, then updates the stored colour,
// the swatch and finally the parent. A cancelled choice changes nothing and sends nothing.
void TraceSetupFrame::OnColourButton(wxCommandEvent& event)
{
    const wxObject* pressed = event.GetEventObject();
    const auto found = std::find_if(swatchButtons.begin(), swatchButtons.end(),
                                    [pressed](const wxBitmapButton* button) { return button == pressed; });
    if (found == swatchButtons.end())
        return;
    const auto index = static_cast<std::size_t>(found - swatchButtons.begin());
    const std::optional<wxColour> chosen = ChooseColour(colours[index]);
    if (!chosen)
        return;
    // Stored before the event goes out, so a parent that calls GetColour while handling it already
    // gets the new colour.
    colours[index] = *chosen;
    wxBitmapButton* button = swatchButtons[index];
    button->SetBitmap(MakeSwatch(*chosen, FromDIP(wxSize(swatchSide, swatchSide))));

    wxCommandEvent changed(TraceColourEventType, button->GetId());
    changed.SetEventObject(button);
    // Pressing the third swatch sends 2.
    changed.SetInt(static_cast<int>(index));
    if (wxWindow* parent = GetParent())
        parent->GetEventHandler()->ProcessEvent(changed);
}

// The event is not skipped, so the toolkit's default close handler, which would destroy the
// window, does not run. Colours and check marks therefore stay in memory, and the destructor
// writes them later.
void TraceSetupFrame::OnClose(wxCloseEvent&)
{
    Hide();
}
