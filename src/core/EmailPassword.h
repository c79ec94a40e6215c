#pragma once

#include <wx/string.h>

class CredentialStore;
class wxConfigBase;

// The SMTP password ("EmailPassword") lives in the user's credential store,
// never among the plain settings and never in a log.

inline constexpr const char* emailPasswordName = "EmailPassword";

// The stored password, empty when none is stored. A plain value that an
// earlier installation left under "EmailPassword" in the settings is moved
// into the store and deleted from the settings; when the store already holds
// a password, that one wins and the plain value is only deleted. A plain
// value the store refuses stays where it is and is answered, so that the
// next read tries the move again.
wxString ReadEmailPassword(wxConfigBase& config, CredentialStore& store);

// Files the password in the store; an empty one removes the entry.
bool WriteEmailPassword(CredentialStore& store, const wxString& password);
