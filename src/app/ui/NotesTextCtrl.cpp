#include "app/ui/NotesTextCtrl.h"

#include "app/NotesElement.h"
#include "core/ModifiedEvent.h"

NotesTextCtrl::NotesTextCtrl(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE)
{
    Bind(wxEVT_TEXT, &NotesTextCtrl::OnText, this);
}

void NotesTextCtrl::OnText(wxCommandEvent& event)
{
    wxCommandEvent modified(ModifiedEventType, GetId());
    modified.SetEventObject(this);
    GetEventHandler()->ProcessEvent(modified);
    event.Skip();
}

void NotesTextCtrl::SaveToXml(wxXmlNode* parent) const
{
    WriteNotesElement(parent, GetValue());
}

void NotesTextCtrl::LoadFromXml(const wxXmlNode* notes)
{
    ChangeValue(ReadNotesElement(notes));
}
