/*
 * Builds the user's and the machine's settings paths, each <folder>/<vendor>/<application>.conf,
 * and attempts to create the user's folder only, with mode 0700 for new folders.
 */
#include "platform/SettingsFiles.h"

#include "platform/XdgFolders.h"

#include <wx/filename.h>

SettingsFiles LocateSettingsFiles(const wxString& vendor, const wxString& application)
{
    wxFileName user(XdgConfigHome(), application + ".conf");
    user.AppendDir(vendor);
    wxFileName::Mkdir(user.GetPath(), 0700, wxPATH_MKDIR_FULL);

    wxFileName machine(XdgMachineConfigFolder(), application + ".conf");
    machine.AppendDir(vendor);
    return {user.GetFullPath(), machine.GetFullPath()};
}
