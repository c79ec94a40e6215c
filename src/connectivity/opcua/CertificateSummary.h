#pragma once

#include <wx/string.h>

#include <ctime>
#include <optional>

// What a person needs to decide whether to trust a server's certificate: who
// it names, who signed it, when it is valid, and its SHA-256 thumbprint to
// compare with the one the server's administrator reads out.
struct CertificateSummary
{
    wxString subject;
    wxString issuer;
    wxString validFrom; // "YYYY-MM-DD HH:MM:SS UTC"
    wxString validTo;
    wxString thumbprint; // SHA-256 of the DER bytes, upper-case hex pairs joined by ":"
    bool validNow = false; // `now` lies inside the validity
};

// The summary of a Base64-encoded DER certificate, judged at `now`; none when
// the text does not decode or hold a certificate.
std::optional<CertificateSummary> SummarizeCertificate(const wxString& base64Der, std::time_t now);
