#pragma once

#include <wx/dialog.h>

class wxHtmlWindow;
class wxStaticText;

// A question over an HTML page (the release notes), answered "Yes" or "No";
// the close box answers No. The caller sets title, label and page.
class HTMLDialog : public wxDialog
{
public:
    HTMLDialog(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);

    void SetLabelText(const wxString& text);
    void SetPage(const wxString& html);
    wxStaticText* Label() const { return label_; }
    wxHtmlWindow* Html() const { return html_; }

private:
    wxStaticText* label_ = nullptr;
    wxHtmlWindow* html_ = nullptr;
};
