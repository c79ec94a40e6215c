/*
 * Returns the executable's folder if it exists and grants write and search permission, otherwise
 * "Quorvel" under XdgDataHome(); it creates neither.
 */
#include "platform/DataHome.h"

#include "platform/XdgFolders.h"

#include <wx/filename.h>

#include <unistd.h>

wxString ChooseDataHome(const wxString& executableFolder)
{
    if (!executableFolder.empty() && wxFileName::DirExists(executableFolder)
        && access(executableFolder.fn_str(), W_OK | X_OK) == 0)
        return executableFolder;
    wxFileName home = wxFileName::DirName(XdgDataHome());
    home.AppendDir("Quorvel");
    return home.GetPath();
}
