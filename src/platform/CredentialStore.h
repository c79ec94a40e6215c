#pragma once

#include <wx/string.h>

#include <memory>
#include <optional>

// Secrets of the current user (the SMTP password) kept apart from the plain
// settings, filed under a name of the program's choosing. Used from the GUI thread.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // The secret filed under `name`; nothing when none is filed or the store
    // cannot be reached.
    virtual std::optional<wxString> Find(const wxString& name) = 0;
    // Files `secret` under `name`, replacing what was there; false when the
    // store did not take it.
    virtual bool Save(const wxString& name, const wxString& secret) = 0;
    // Removes what is filed under `name`; true also when nothing was filed.
    virtual bool Remove(const wxString& name) = 0;
};

// The desktop's Secret Service (through libsecret) when the session bus
// offers one, otherwise the file form in the user's settings folder
// ($XDG_CONFIG_HOME/<vendor>/<application>.credentials).
std::unique_ptr<CredentialStore> MakeUserCredentialStore(const wxString& vendor, const wxString& application);

// A file readable and writable by its owner only (0600), one secret per line,
// replaced atomically on every change; its folder is created 0700.
std::unique_ptr<CredentialStore> MakeFileCredentialStore(const wxString& path);

// Whether the session bus is reachable and a Secret Service is running on it
// or can be started by it. Never starts a bus itself.
bool SecretServiceAvailable();

// The Secret Service store, filing entries under the application's name;
// null when SecretServiceAvailable() is false.
std::unique_ptr<CredentialStore> MakeSecretServiceCredentialStore(const wxString& application);
