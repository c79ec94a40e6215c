/*
 * Builds a modal yes/no question from a bold label, a scrolling HTML page and two standard
 * buttons. The constructor creates the controls with placeholder content, and the setters then
 * fill them before the dialog is shown.
 */
#include "app/ui/HTMLDialog.h"

#include <wx/button.h>
#include <wx/html/htmlwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
const int idLabel = wxNewId();
const int idHtml = wxNewId();
}

// The position and size arguments are not used: the sizer fits the dialog to its controls, and it
// is then centred.
HTMLDialog::HTMLDialog(wxWindow* parent, wxWindowID id, const wxPoint&, const wxSize&)
    : wxDialog(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "id")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    label_ = new wxStaticText(this, idLabel, "Label", wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT1");
    label_->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Bold()));
    sizer->Add(label_, 0, wxALL | wxEXPAND, 5);
    html_ = new wxHtmlWindow(this, idHtml, wxDefaultPosition, wxSize(-1, FromDIP(320)),
                             wxHW_SCROLLBAR_AUTO | wxHW_NO_SELECTION | wxBORDER_SUNKEN, "ID_HTMLWINDOW1");
    html_->SetMinSize(wxSize(600, FromDIP(320)));
    // The notes come from the network: a link in them opens nothing, here or elsewhere.
    html_->Bind(wxEVT_HTML_LINK_CLICKED, [](wxHtmlLinkEvent&) {});
    sizer->Add(html_, 8, wxALL | wxEXPAND, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_YES));
    buttons->AddButton(new wxButton(this, wxID_NO));
    buttons->Realize();
    sizer->Add(buttons, 1, wxALL | wxEXPAND, 5);
    SetSizerAndFit(sizer);
    // By default wxOK is the affirmative button; without this, Yes would not close the dialog.
    SetAffirmativeId(wxID_YES);
    SetEscapeId(wxID_NO);
    Centre(wxBOTH);
}

void HTMLDialog::SetLabelText(const wxString& text)
{
    label_->SetLabel(text);
    // The new text can need a different size, so the controls are arranged again.
    Layout();
}

void HTMLDialog::SetPage(const wxString& html)
{
    html_->SetPage(html);
}
