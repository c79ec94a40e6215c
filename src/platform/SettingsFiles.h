#pragma once

#include <wx/string.h>

// Where the settings of one vendor's application live on this platform: a
// per-user file that takes every write, and a machine-wide file of the same
// vendor and application that answers reads the user's file does not hold.
struct SettingsFiles
{
    wxString user;    // $XDG_CONFIG_HOME/<vendor>/<application>.conf
    wxString machine; // <first of $XDG_CONFIG_DIRS, else /etc/xdg>/<vendor>/<application>.conf
};

// Finds both files and creates the user's folder (0700) when it is missing,
// so that the first write can land. Honours the XDG variables, which is also
// how tests keep away from the real settings.
SettingsFiles LocateSettingsFiles(const wxString& vendor, const wxString& application);
