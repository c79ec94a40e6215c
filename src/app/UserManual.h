#pragma once

#include <wx/string.h>

// The user manual, "UserManual.pdf" in the "Help" data folder. The name goes
// through translation, so that a translation can name a manual in its own
// language.
wxString UserManualPath(const wxString& helpFolder);
