/*
 * Turns the OPC UA server form into stored server data. The endpoint's token types become a mask
 * of logon choices, which supplies the first choice and decides whether the chosen logon is
 * complete. StoreForm does not repeat the checks of IsLogonComplete, so callers must ask that
 * first.
 */
#include "connectivity/UaServerForm.h"

#include <wx/base64.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <vector>

wxString SecurityModeText(int mode)
{
    switch (mode) {
    case 0: return _("Invalid");
    case 1: return _("None");
    case 2: return _("Sign");
    case 3: return _("Sign and encrypt");
    default: return _("Unknown");
    }
}

wxString SecurityPolicyName(const wxString& uri)
{
    // A URI without "#" comes back whole.
    return uri.AfterLast('#');
}

unsigned OfferedLogons(const EndpointInfo& endpoint)
{
    // Bit n stands for logon choice n; only the lowest four are kept.
    unsigned offered = endpoint.userTokenTypes & 0xFu;
    // A user name is offered only with mode 3, sign and encrypt, even when the endpoint lists it
    // for a weaker mode.
    if (endpoint.securityMode != 3)
        offered &= ~(1u << LOGON_USERNAME);
    return offered;
}

int FirstOfferedLogon(unsigned offered)
{
    for (int choice = LOGON_ANONYMOUS; choice <= LOGON_ISSUED_TOKEN; ++choice)
        if (offered & (1u << choice))
            return choice;
    // Also the answer for an empty mask, so the result alone does not prove that the logon is
    // offered; IsLogonComplete tests the bit again.
    return LOGON_ANONYMOUS;
}

bool IsLogonComplete(const UaServerForm& form)
{
    // A logon kept from another endpoint counts as incomplete when this one does not offer it.
    if (!form.discovered || !(OfferedLogons(form.endpoint) & (1u << form.logon)))
        return false;
    switch (form.logon) {
    case LOGON_USERNAME: return !form.user.empty() && !form.password.empty();
    // Only the existence of the files is checked here, not their content.
    case LOGON_CERTIFICATE: return wxFileName::FileExists(form.certificatePath) && wxFileName::FileExists(form.keyPath);
    case LOGON_ISSUED_TOKEN: return wxFileName::FileExists(form.tokenPath);
    default: return true;
    }
}

wxString ReadFileAsBase64(const wxString& path)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return wxString();
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return wxString();
    const wxFileOffset length = file.Length();
    // A failed length query is negative and would become a huge size in the cast below.
    if (length < 0)
        return wxString();
    if (length == 0)
        return wxString();
    std::vector<char> bytes(static_cast<size_t>(length));
    // A short read gives an empty text rather than a truncated certificate or key. Callers cannot
    // tell the failures apart from an empty file.
    if (file.Read(bytes.data(), bytes.size()) != bytes.size())
        return wxString();
    return wxBase64Encode(bytes.data(), bytes.size());
}

void StoreForm(const UaServerForm& form, ServerData& server)
{
    server.url = form.url;
    server.name = form.name;
    server.authentication = form.logon;
    server.securitymode = form.endpoint.securityMode;
    server.securitypolicy = form.endpoint.securityPolicyUri;
    server.servercertificate = form.endpoint.serverCertificate;
    // Credentials of the logons not chosen are overwritten with empty text, so changing from a
    // password to a certificate leaves no old password in the record. Files are read at this
    // moment, not when their paths are entered.
    const bool user = form.logon == LOGON_USERNAME;
    server.user = user ? form.user : wxString();
    server.password = user ? form.password : wxString();
    const bool certificate = form.logon == LOGON_CERTIFICATE;
    server.authcertificate = certificate ? ReadFileAsBase64(form.certificatePath) : wxString();
    server.authkey = certificate ? ReadFileAsBase64(form.keyPath) : wxString();
    server.authtoken = form.logon == LOGON_ISSUED_TOKEN ? ReadFileAsBase64(form.tokenPath) : wxString();
}
