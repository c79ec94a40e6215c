/*
 * Resolves base folders from environment variables; each value passes one absolute-path check, and
 * an empty result from it makes the caller use its default.
 */
#include "platform/XdgFolders.h"

#include <wx/filename.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

namespace
{
wxString AbsoluteOrEmpty(const wxString& path)
{
    return !path.empty() && wxFileName(path).IsAbsolute() ? path : wxString();
}

wxString FromVariable(const char* name)
{
    wxString value;
    wxGetEnv(name, &value);
    return AbsoluteOrEmpty(value);
}

wxString UnderHome(const wxString& relative)
{
    return wxFileName::DirName(wxGetHomeDir() + "/" + relative).GetPath();
}
}

wxString XdgConfigHome()
{
    const wxString folder = FromVariable("XDG_CONFIG_HOME");
    return folder.empty() ? UnderHome(".config") : folder;
}

wxString XdgDataHome()
{
    const wxString folder = FromVariable("XDG_DATA_HOME");
    return folder.empty() ? UnderHome(".local/share") : folder;
}

wxString XdgMachineConfigFolder()
{
    wxString list;
    wxGetEnv("XDG_CONFIG_DIRS", &list);
    // Only the first entry counts: "/opt/xdg:/etc/xdg" gives /opt/xdg, while "conf:/opt/xdg" gives
    // /etc/xdg, as a relative first entry is not passed over for the next.
    const wxString first = AbsoluteOrEmpty(list.BeforeFirst(':'));
    return first.empty() ? wxString("/etc/xdg") : first;
}
