/*
 * Implements the sunken box that shows one signal of one loop on the diagram. The box holds only a
 * loop number and a signal index; its context menu changes either through a dialog, or deletes the
 * box. An accepted change updates the tooltip and is then reported, while the displayed value is
 * set from outside through SetLabel and follows at the diagram's next refresh.
 */
#include "plant/ui/DraggableItems.h"

#include "plant/SignalBoxes.h"
#include "plant/ui/MenuEntries.h"

#include <wx/choicdlg.h>
#include <wx/numdlg.h>

namespace
{

// These ids are created once and shared by the boxes, so the menu entries and the Bind calls must
// use the same constants.
const int idChangeLoop = wxNewId();
const int idChangeSignal = wxNewId();
const int idDeleteSignal = wxNewId();

// The loop numbers a signal box may show.
constexpr int firstLoopNumber = 1;
constexpr int lastLoopNumber = 64;

} // namespace

DraggableSignal::DraggableSignal(wxWindow* parent, wxWindowID id, int loop, int signal, const wxPoint& position,
                                 const wxSize& size)
    : DraggableBase(parent, id, position, size, wxBORDER_SUNKEN), loop_(loop), signal_(signal)
{
    SetBackgroundColour(wxColour(192, 192, 192));
    SetForegroundColour(*wxBLACK);
    UpdateToolTip();
    Bind(wxEVT_RIGHT_DOWN, &DraggableSignal::OnRightDown, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ChangeLoopNumber(); }, idChangeLoop);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ChangeSignal(); }, idChangeSignal);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeleteItem(); }, idDeleteSignal);
}

void DraggableSignal::SetLabel(const wxString& text)
{
    StoreText(text, false);
}

void DraggableSignal::UpdateToolTip()
{
    SetToolTip(SignalBoxToolTip(loop_, signal_));
}

void DraggableSignal::ChangeLoopNumber()
{
    wxNumberEntryDialog dialog(this, wxString::Format(_("Available numbers: %i to %i"), firstLoopNumber, lastLoopNumber),
                               _("Loop number"), _("Select new loop number"), loop_, firstLoopNumber, lastLoopNumber);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const long number = dialog.GetValue();
    // Choosing the present number, say 3 in a box that shows loop 3, is no change and must not be
    // reported as one.
    if (number < firstLoopNumber || number > lastLoopNumber || number == loop_)
        return;
    loop_ = static_cast<int>(number);
    UpdateToolTip();
    NotifyChanged();
}

void DraggableSignal::ChangeSignal()
{
    wxArrayString choices;
    for (const wxString& name : SignalRoleNames())
        choices.Add(name);
    wxSingleChoiceDialog dialog(this, _("Available signals"), _("Select associated signal"), choices);
    // An index outside the list must not reach SetSelection; the dialog then opens with its
    // default selection.
    if (signal_ >= 0 && signal_ < static_cast<int>(choices.size()))
        dialog.SetSelection(signal_);
    if (dialog.ShowModal() != wxID_OK || dialog.GetSelection() < 0 || dialog.GetSelection() == signal_)
        return;
    // The stored signal is the position in SignalRoleNames(), so the choices must be filled in
    // exactly that order.
    signal_ = dialog.GetSelection();
    UpdateToolTip();
    NotifyChanged();
}

void DraggableSignal::OnRightDown(wxMouseEvent&)
{
    wxMenu menu;
    AppendEntry(menu, idChangeLoop, _("Change loop number"), wxART_EDIT);
    AppendEntry(menu, idChangeSignal, _("Change signal"), wxART_EDIT);
    AppendEntry(menu, idDeleteSignal, _("Delete"), wxART_DELETE);
    ShowMenu(menu);
}
