#pragma once

#include "connectivity/opcua/ClientCertificate.h"

#include <wx/string.h>

#include <vector>

// The output-list lines that report the start-up's client-certificate check:
// the certificate's state, whether the key exists and, when a new pair was
// asked for, whether it was made. Shown at information level.
std::vector<wxString> CertificateReportLines(const ClientCertificateStatus& status);

// The line shown instead when there is no "Certificates" folder to check.
wxString CertificateFolderMissingLine();
