#pragma once

#include <wx/textctrl.h>

class wxXmlNode;

// The "Notes" page of an application: free text kept with the project. Every
// edit the user makes tells the main frame that the project changed; text
// set by loading (ChangeValue) does not.
class NotesTextCtrl : public wxTextCtrl
{
public:
    NotesTextCtrl(wxWindow* parent, wxWindowID id);

    void OnText(wxCommandEvent& event);
    // Appends the "Notes" element to the application's element.
    void SaveToXml(wxXmlNode* parent) const;
    // Takes the text of a "Notes" element without a change notification.
    void LoadFromXml(const wxXmlNode* notes);
};
