/*
 * Keeps the notes either in the control or, while the page is off screen, in waiting_; saving and
 * reading go through GetNotes, which prefers waiting_, so notes that were never shown are still
 * saved.
 */
#include "app/ui/NotesTextCtrl.h"

#include "app/NotesElement.h"
#include "core/ModifiedEvent.h"

NotesTextCtrl::NotesTextCtrl(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE)
{
    Bind(wxEVT_TEXT, &NotesTextCtrl::OnText, this);
    Bind(wxEVT_SHOW, &NotesTextCtrl::OnShow, this);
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
    WriteNotesElement(parent, GetNotes());
}

void NotesTextCtrl::LoadFromXml(const wxXmlNode* notes)
{
    SetNotes(ReadNotesElement(notes));
}

wxString NotesTextCtrl::GetNotes() const
{
    return waiting_ ? *waiting_ : GetValue();
}

void NotesTextCtrl::SetNotes(const wxString& notes)
{
    if (IsShownOnScreen())
    {
        waiting_.reset();
        // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so OnText does not run.
        ChangeValue(notes);
    }
    else
        waiting_ = notes;
}

void NotesTextCtrl::OnShow(wxShowEvent& event)
{
    if (event.IsShown() && waiting_)
        CallAfter([this] {
            // By now the page may be hidden again or SetNotes may have emptied waiting_; text not
            // taken here stays for the next show.
            if (waiting_ && IsShownOnScreen())
            {
                const wxString notes = *waiting_;
                waiting_.reset();
                ChangeValue(notes);
            }
        });
    event.Skip();
}
