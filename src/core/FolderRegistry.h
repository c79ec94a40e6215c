#pragma once

#include <wx/filename.h>

#include <map>
#include <shared_mutex>

// The program's named data folders ("Log", "Models", "Certificates", ...).
// The start-up sets the base folder (see ChooseDataHome in platform/DataHome.h)
// and adds every folder before the first log line; tests set a temporary base.
// Written on the GUI thread, read from any thread.
class FolderRegistry
{
public:
    void SetBase(const wxFileName& folder);
    wxFileName GetBase() const;

    // Registers base/subfolder (base/name when subfolder is empty) under name
    // and creates it with every missing parent. False, registering nothing,
    // when no base is set, the subfolder (or name) is not one folder name, or
    // the folder cannot be created; an existing folder is fine. "Certificates" holds a private key and is created for its
    // owner alone (0700); the others 0755.
    bool AddFolder(const wxString& name, const wxString& subfolder);

    // A copy of the registered folder (directory only); an empty one when the
    // name is not registered. Names are case-sensitive.
    wxFileName Find(const wxString& name) const;
    // The folder's full path without a trailing separator; "" when unknown.
    wxString GetPath(const wxString& name) const;

private:
    mutable std::shared_mutex mutex_;
    wxFileName base_;
    std::map<wxString, wxFileName> folders_;
};
