/*
 * Points the process-wide folder registry at a temporary folder, registers the data folders and,
 * if asked, creates a 30-day client certificate in one of them. The accessors look paths up in
 * that shared registry, not in the object.
 */
#include "ClientHome.h"

#include "connectivity/opcua/ClientCertificate.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"

#include <wx/filename.h>

#include <stdexcept>

ClientHome::ClientHome(bool withCertificate)
{
    FolderRegistry* folders = AppContext::Get()->GetFolders();
    folders->SetBase(wxFileName::DirName(home_.Path().string()));
    if (!folders->AddFolder("Certificates", "") || !folders->AddFolder("Log", ""))
        throw std::runtime_error("cannot make the test data folders");
    if (!withCertificate)
        return;
    CertificateParams params;
    params.days = 30;
    params.commonName = "QUorvelClient@test";
    params.country = "DE";
    params.locality = "Here";
    params.organization = "Quorvel";
    params.uri = ClientApplicationUri;
    // Certificates() looks its path up in the registry, so the folder must have been added by now.
    if (!CreateClientCertificate(Certificates(), params))
        throw std::runtime_error("cannot make the test client certificate");
}

wxString ClientHome::Certificates() const
{
    return AppContext::Get()->GetFolders()->GetPath("Certificates");
}

wxString ClientHome::Log() const
{
    return AppContext::Get()->GetFolders()->GetPath("Log");
}
