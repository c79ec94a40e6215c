#pragma once

#include <wx/string.h>

// The folder under which the program keeps its data folders: the executable's
// own folder when this user may write there (a portable or per-user install),
// otherwise "Quorvel" in the user's XDG data folder (a system-wide install,
// whose /usr/bin no user may write).
wxString ChooseDataHome(const wxString& executableFolder);
