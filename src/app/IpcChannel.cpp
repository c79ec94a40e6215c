/*
 * Finds a private folder and a socket path for the command channel, and decodes the commands sent
 * over it. PrepareIpcFolder tries the runtime folder, then one below CacheHome, and accepts either
 * only through IsPrivateFolder. An empty string means failure, and IpcSocketPath passes an empty
 * folder on as an empty path.
 */
#include "app/IpcChannel.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <cstdlib>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// A folder fit for the socket: a real folder (no link), owned by us, with no
// access for group or others.
bool IsPrivateFolder(const wxString& path)
{
    struct stat info{};
    // lstat does not follow a link, so a link to a folder fails the folder test.
    if (lstat(path.fn_str(), &info) != 0)
        return false;
    // Any group or other bit refuses: mode 0750 leaves 050.
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

wxString CacheHome()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative value is ignored, as it would depend on the working directory.
    if (cache && *cache == '/')
        return wxString::FromUTF8(cache);
    wxFileName home = wxFileName::DirName(wxGetHomeDir());
    home.AppendDir(".cache");
    return home.GetPath();
}
}

IpcCommand ParseIpcCommand(const wxString& topic, const wxString& command)
{
    if (!IsIpcTopic(topic))
        return IpcCommand::None;
    if (command == IpcMaximize)
        return IpcCommand::Maximize;
    if (command == IpcClose)
        return IpcCommand::Close;
    return IpcCommand::None;
}

bool IsIpcTopic(const wxString& topic)
{
    return topic == IpcTopic;
}

wxString InstanceName(const wxString& appName, const wxString& login)
{
    return appName + "-" + login;
}

wxString PrepareIpcFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // The runtime folder is taken as it is or not at all; its mode is never changed here.
    if (runtime && *runtime == '/' && IsPrivateFolder(wxString::FromUTF8(runtime)))
        return wxString::FromUTF8(runtime);

    wxFileName folder = wxFileName::DirName(CacheHome());
    folder.AppendDir("Quorvel");
    folder.AppendDir("ipc");
    const wxString path = folder.GetPath();
    if (!wxFileName::DirExists(path) && !wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL))
        return "";
    // A folder made earlier with a looser mode is tightened; one of another
    // owner is refused below.
    struct stat info{};
    if (lstat(path.fn_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid())
        chmod(path.fn_str(), 0700);
    // Checked afresh, since the chmod may have failed or been skipped.
    return IsPrivateFolder(path) ? path : wxString();
}

wxString IpcSocketPath(const wxString& folder, const wxString& instanceName)
{
    if (folder.empty())
        return "";
    const wxString path = wxFileName(folder, instanceName + ".socket").GetFullPath();
    // The limit counts UTF-8 bytes, not characters, and `>=` keeps one byte for the closing zero.
    if (path.utf8_str().length() >= sizeof(sockaddr_un{}.sun_path))
        return "";
    return path;
}
