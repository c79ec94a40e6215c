#pragma once

#include "connectivity/opcua/CertificateSummary.h"

#include <wx/dialog.h>

// The question whether to trust a server's certificate, with what a person
// needs to decide: subject, issuer, validity and SHA-256 thumbprint. "Trust"
// ends it with wxID_YES; anything else means not trusted.
class ServerCertificateDialog : public wxDialog
{
public:
    ServerCertificateDialog(wxWindow* parent, const wxString& serverName, const CertificateSummary& summary);
};
