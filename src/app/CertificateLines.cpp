/*
 * Turns the outcome of the client-certificate check into two or three translated lines. The first
 * comes from CheckText and the second from the key flag; a third is added only when a renewal was
 * asked for.
 */
#include "app/CertificateLines.h"

#include <wx/intl.h>

namespace
{
wxString CheckText(CertificateCheck check)
{
    switch (check)
    {
    case CERTIFICATE_VALID:
        return _("Client certificate exists and is valid");
    case CERTIFICATE_EXPIRES_SOON:
        return _("Client certificate exists, but it expires soon");
    case CERTIFICATE_EXPIRED:
        return _("Client certificate exists but has expired");
    case CERTIFICATE_UNPARSABLE:
        return _("Client certificate existd but cannot be parsed");
    case CERTIFICATE_UNREADABLE:
        return _("Client certificate exists but is unreadable");
    case CERTIFICATE_MISSING:
        // The missing state leaves the switch and shares the final return with any value not
        // listed.
        break;
    }
    return _("Client certificate does not exist");
}
}

std::vector<wxString> CertificateReportLines(const ClientCertificateStatus& status)
{
    std::vector<wxString> lines{CheckText(status.check),
                                status.keyFound ? _("Client key exists") : _("Client key does not exist")};
    // `renewed` says that a new pair was asked for and `renewalFailed` how that ended, so a
    // failure flag without `renewed` adds no line.
    if (status.renewed && !status.renewalFailed)
        lines.push_back(_("Created new client certificate and key"));
    else if (status.renewed)
    {
        // Which file and why, when the writing was what failed.
        const wxString failed = _("Creation of new client certificate and key failed");
        // The reason is appended only when there is one, so that no line ends in a bare colon.
        lines.push_back(status.failure.empty() ? failed : failed + ": " + status.failure);
    }
    return lines;
}

wxString CertificateFolderMissingLine()
{
    return _("Certificate folder not found");
}
