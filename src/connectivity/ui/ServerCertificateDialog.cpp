/*
 * Lays out a certificate's details and a yes/no question, all in the constructor. The strings of
 * the summary are shown as they come, apart from a line break in a long thumbprint, and validity
 * is taken from its flag rather than worked out from the dates. Nothing is kept in members: the
 * answer is the modal result, which callers should compare with wxID_YES alone.
 */
#include "connectivity/ui/ServerCertificateDialog.h"

#include <wx/button.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

ServerCertificateDialog::ServerCertificateDialog(wxWindow* parent, const wxString& serverName,
                                                 const CertificateSummary& summary)
    : wxDialog(parent, wxID_ANY, _("Server certificate"))
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              wxString::Format(_("The server \"%s\" presents this certificate.\n"
                                                 "Trust it only when its thumbprint matches the one that the "
                                                 "server's administrator gives you."),
                                               serverName)),
             0, wxALL, 10);
    auto* rows = new wxFlexGridSizer(2, wxSize(10, 6));
    rows->AddGrowableCol(1);
    // Adds exactly two cells, label then value, which keeps the two-column grid aligned. The value
    // sits in a borderless read-only text control, so it can be selected and copied, and takes the
    // dialog's background to look like plain text.
    auto row = [&](const wxString& label, const wxString& value, const char* name) {
        rows->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* text = new wxTextCtrl(this, wxID_ANY, value, wxDefaultPosition, wxDefaultSize,
                                    wxTE_READONLY | wxBORDER_NONE, wxDefaultValidator, name);
        text->SetBackgroundColour(GetBackgroundColour());
        text->SetMinSize(wxSize(FromDIP(560), -1));
        rows->Add(text, 1, wxEXPAND);
    };
    row(_("Subject"), summary.subject, "ID_SUBJECT");
    row(_("Issuer"), summary.issuer, "ID_ISSUER");
    row(_("Valid from"), summary.validFrom, "ID_VALIDFROM");
    row(_("Valid to"), summary.validTo, "ID_VALIDTO");
    // Two lines of 16 pairs, in a fixed-width font, so they can be compared pair by pair.
    rows->Add(new wxStaticText(this, wxID_ANY, _("SHA-256 thumbprint")), 0, wxALIGN_TOP);
    wxString thumbprint = summary.thumbprint;
    // With one separator between pairs, 32 bytes make 95 characters. The first 16 pairs take 32
    // digits and 15 separators, 47 in all; the separator at index 47 is replaced by the line
    // break, and the rest starts at 48. Text of 48 characters or fewer stays on one line.
    if (thumbprint.length() > 48)
        thumbprint = thumbprint.Left(47) + "\n" + thumbprint.Mid(48);
    auto* print = new wxStaticText(this, wxID_ANY, thumbprint, wxDefaultPosition, wxDefaultSize, 0, "ID_THUMBPRINT");
    print->SetFont(wxFont(wxFontInfo().Family(wxFONTFAMILY_TELETYPE)));
    rows->Add(print, 0);
    top->Add(rows, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
    if (!summary.validNow) {
        auto* warning = new wxStaticText(this, wxID_ANY, _("This certificate is not valid at present."));
        warning->SetForegroundColour(*wxRED);
        top->Add(warning, 0, wxALL, 10);
    }
    top->Add(new wxStaticText(this, wxID_ANY, _("Do you trust this certificate?")), 0, wxALL, 10);
    auto* buttons = new wxStdDialogButtonSizer;
    auto* trust = new wxButton(this, wxID_YES, _("Trust"));
    auto* refuse = new wxButton(this, wxID_NO, _("Do not trust"));
    buttons->AddButton(trust);
    buttons->AddButton(refuse);
    // Realize arranges the buttons in the platform's order, so it has to follow both AddButton
    // calls.
    buttons->Realize();
    // Not trusting is the answer that a stray Enter gives.
    refuse->SetDefault();
    refuse->SetFocus();
    // Escape and the close box now count as "Do not trust". By default wxWidgets looks for a
    // Cancel button and, finding none, falls back to the affirmative one, which here is "Trust".
    SetEscapeId(wxID_NO);
    SetAffirmativeId(wxID_YES);
    top->Add(buttons, 0, wxALL | wxEXPAND, 10);
    SetSizerAndFit(top);
    // Centring comes last because it needs the size that the sizer has just fitted.
    Centre(wxBOTH);
}
