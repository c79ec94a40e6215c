#pragma once

#include <wx/string.h>

// The XDG base folders (freedesktop.org base directory rules): a variable
// that is unset, empty or not an absolute path falls back to the default.
wxString XdgConfigHome();          // $XDG_CONFIG_HOME, else ~/.config
wxString XdgDataHome();            // $XDG_DATA_HOME, else ~/.local/share
wxString XdgMachineConfigFolder(); // first entry of $XDG_CONFIG_DIRS, else /etc/xdg
