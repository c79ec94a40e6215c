#pragma once

#include "TempDir.h"

#include <wx/string.h>

// The program's data folders "Certificates" and "Log" in a fresh temporary
// folder, registered with the process's folder registry, with a new client
// certificate and key unless asked not to.
class ClientHome
{
public:
    explicit ClientHome(bool withCertificate = true);

    wxString Certificates() const;
    wxString Log() const;
    std::filesystem::path Path() const { return home_.Path(); }

private:
    TempDir home_;
};
