/*
 * Implements the raised box that holds a free text on the diagram. The text lives in the label
 * itself: editing starts from GetLabel() and ends in SetLabel, which the constructor's StoreText
 * call matches. The context menu offers editing and deletion.
 */
#include "plant/ui/DraggableItems.h"

#include "plant/ui/MenuEntries.h"

#include <wx/textdlg.h>

namespace
{

const int idEditText = wxNewId();
const int idDeleteText = wxNewId();

} // namespace

DraggableText::DraggableText(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position,
                             const wxSize& size)
    : DraggableBase(parent, id, position, size, wxBORDER_RAISED)
{
    SetBackgroundColour(wxColour(224, 224, 128));
    SetForegroundColour(wxColour(0, 0, 255));
    StoreText(text, true);
    Bind(wxEVT_RIGHT_DOWN, &DraggableText::OnRightDown, this);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { EditText(); }, idEditText);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { DeleteItem(); }, idDeleteText);
}

void DraggableText::SetLabel(const wxString& text)
{
    StoreText(text, true);
}

void DraggableText::EditText()
{
    wxTextEntryDialog dialog(this, _("Input new text"), _("Input Text"), GetLabel(), wxOK | wxCANCEL | wxCENTRE);
    // Confirming the text unchanged counts as a cancel, so the diagram is not reported as
    // modified.
    if (dialog.ShowModal() != wxID_OK || dialog.GetValue() == GetLabel())
        return;
    // The label is replaced before the notification, so handlers already find the new text.
    SetLabel(dialog.GetValue());
    NotifyChanged();
}

void DraggableText::OnRightDown(wxMouseEvent&)
{
    wxMenu menu;
    AppendEntry(menu, idEditText, _("Edit"), wxART_EDIT);
    AppendEntry(menu, idDeleteText, _("Delete"), wxART_DELETE);
    ShowMenu(menu);
}
