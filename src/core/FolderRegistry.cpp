/*
 * Keeps a map from names to folders below one base and creates each folder on disk as it is
 * registered. AddFolder works on a copy of the base and does its disk work unlocked, taking the
 * lock only to store the result; lookups share the lock and return copies. SetBase has to come
 * first, and a later change of base leaves folders already registered where they are.
 */
#include "core/FolderRegistry.h"

#include <mutex>

namespace
{
constexpr int folderMode = 0755;
constexpr int privateFolderMode = 0700;

// The base "/" has no directories either, but it is absolute and so counts as set.
bool HoldsNoPath(const wxFileName& file)
{
    return !file.IsAbsolute() && file.GetDirCount() == 0 && !file.HasName() && !file.HasExt();
}

// One folder below the base, never a path that leads elsewhere.
bool IsOneComponent(const wxString& component)
{
    return !component.empty() && component != "." && component != ".." && !component.Contains("/");
}
}

void FolderRegistry::SetBase(const wxFileName& folder)
{
    std::unique_lock lock(mutex_);
    base_ = folder;
}

wxFileName FolderRegistry::GetBase() const
{
    std::shared_lock lock(mutex_);
    return base_;
}

bool FolderRegistry::AddFolder(const wxString& name, const wxString& subfolder)
{
    wxFileName folder = GetBase();
    const wxString component = subfolder.empty() ? name : subfolder;
    if (HoldsNoPath(folder) || !IsOneComponent(component))
        return false;
    folder.AppendDir(component);

    // Parents get the ordinary mode; only the named folder itself is private.
    const wxString path = folder.GetPath();
    if (!wxFileName::DirExists(path)) {
        // Parsed again as a file name, the last component becomes the name, so GetPath yields the
        // parent: "/data/Log" gives "/data".
        const wxString parent = wxFileName(path).GetPath();
        if (!wxFileName::Mkdir(parent, folderMode, wxPATH_MKDIR_FULL))
            return false;
        const int mode = name == "Certificates" ? privateFolderMode : folderMode;
        // Mkdir also fails when another process made the folder since the first test; the second
        // DirExists accepts that case.
        if (!wxFileName::Mkdir(path, mode) && !wxFileName::DirExists(path))
            return false;
    }

    std::unique_lock lock(mutex_);
    // Registering a name again replaces its entry; the earlier directory stays on disk.
    folders_.insert_or_assign(name, folder);
    return true;
}

wxFileName FolderRegistry::Find(const wxString& name) const
{
    std::shared_lock lock(mutex_);
    const auto found = folders_.find(name);
    return found == folders_.end() ? wxFileName() : found->second;
}

wxString FolderRegistry::GetPath(const wxString& name) const
{
    const wxFileName folder = Find(name);
    return folder.GetDirCount() == 0 && !folder.IsAbsolute() ? wxString() : folder.GetPath(wxPATH_GET_VOLUME);
}
