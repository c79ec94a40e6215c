#pragma once

#include <wx/textctrl.h>

#include <optional>

class wxXmlNode;

// The "Notes" page of an application: free text kept with the project. Every
// edit the user makes tells the main frame that the project changed; text
// set by loading does not.
class NotesTextCtrl : public wxTextCtrl
{
public:
    NotesTextCtrl(wxWindow* parent, wxWindowID id);

    void OnText(wxCommandEvent& event);
    // Appends the "Notes" element to the application's element.
    void SaveToXml(wxXmlNode* parent) const;
    // Takes the text of a "Notes" element without a change notification.
    void LoadFromXml(const wxXmlNode* notes);
    // The notes, also while loaded text still waits to be shown.
    wxString GetNotes() const;
    // Sets the notes without a change notification.
    void SetNotes(const wxString& notes);

private:
    void OnShow(wxShowEvent& event);

    // The toolkit's text view crashes when text is set into it before it was
    // ever on screen; such text waits here until the page first shows.
    std::optional<wxString> waiting_;
};
