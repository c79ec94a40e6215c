/*
 * Keeps the password in the credential store, and reading it also moves a plain one out of the
 * settings.
 */
#include "core/EmailPassword.h"

#include "core/Logger.h"
#include "platform/CredentialStore.h"

#include <wx/config.h>

wxString ReadEmailPassword(wxConfigBase& config, CredentialStore& store)
{
    std::optional<wxString> stored = store.Find(emailPasswordName);
    wxString plain;
    if (!config.Read(emailPasswordName, &plain))
        return stored.value_or(wxString());

    if (!stored) {
        if (!store.Save(emailPasswordName, plain)) {
            Logger::Instance().Log("The e-mail password could not be moved into the credential store", 1);
            return plain;
        }
        stored = plain;
    }
    // Reached only once the store has reported a password found or saved; deleting the plain value
    // earlier could lose the sole copy.
    config.DeleteEntry(emailPasswordName);
    return *stored;
}

bool WriteEmailPassword(CredentialStore& store, const wxString& password)
{
    return password.empty() ? store.Remove(emailPasswordName) : store.Save(emailPasswordName, password);
}
