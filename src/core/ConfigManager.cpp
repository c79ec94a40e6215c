#include "core/ConfigManager.h"

#include "core/AtomicFile.h"

#include <wx/intl.h>
#include <wx/mstream.h>

#include <string>

ConfigManager::ConfigManager(const wxString& maker, const wxString& product)
    : ConfigManager(LocateSettingsFiles(maker, product))
{
}

ConfigManager::ConfigManager(const SettingsFiles& files)
    : wxFileConfig(wxString(), wxString(), files.user, files.machine,
                   wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE),
      userFile_(files.user)
{
    // A stored text comes back exactly as written: "$HOME" in a value is a
    // user's text, not a request to expand the environment.
    SetExpandEnvVars(false);
    SetPath("/");
}

bool ConfigManager::FlushAfter(bool written)
{
    changed_ = changed_ || written;
    return written && Flush();
}

// The toolkit's own flush replaces the file through wxTempFile, whose commit
// removes the old file before it renames the new one into place: a crash
// between the two would lose every setting.
bool ConfigManager::Flush(bool /*currentOnly*/)
{
    if (!changed_ || userFile_.empty())
        return true;
    wxMemoryOutputStream text;
    if (!Save(text, wxConvUTF8))
        return false;
    std::string bytes(text.GetLength(), '\0');
    text.CopyTo(bytes.data(), bytes.size());
    std::error_code error;
    if (!WriteFileAtomically(userFile_, bytes, error))
    {
        if (reportFailure_ && !failureReported_)
            reportFailure_(_("The settings could not be saved.") + " " + WriteFailureText(userFile_, error));
        failureReported_ = true;
        return false;
    }
    failureReported_ = false;
    changed_ = false;
    return true;
}

bool ConfigManager::DoWriteString(const wxString& key, const wxString& value)
{
    return FlushAfter(wxFileConfig::DoWriteString(key, value));
}

bool ConfigManager::DoWriteLong(const wxString& key, long value)
{
    return FlushAfter(wxFileConfig::DoWriteLong(key, value));
}

#if wxUSE_BASE64
bool ConfigManager::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf)
{
    return FlushAfter(wxFileConfig::DoWriteBinary(key, buf));
}
#endif

bool ConfigManager::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    return FlushAfter(wxFileConfig::DeleteEntry(key, deleteGroupIfEmpty));
}

bool ConfigManager::DeleteGroup(const wxString& key)
{
    return FlushAfter(wxFileConfig::DeleteGroup(key));
}

bool ConfigManager::RenameEntry(const wxString& oldName, const wxString& newName)
{
    return FlushAfter(wxFileConfig::RenameEntry(oldName, newName));
}

bool ConfigManager::RenameGroup(const wxString& oldName, const wxString& newName)
{
    return FlushAfter(wxFileConfig::RenameGroup(oldName, newName));
}
