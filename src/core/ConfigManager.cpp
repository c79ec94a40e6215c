#include "core/ConfigManager.h"

ConfigManager::ConfigManager(const wxString& maker, const wxString& product)
    : ConfigManager(LocateSettingsFiles(maker, product))
{
}

ConfigManager::ConfigManager(const SettingsFiles& files)
    : wxFileConfig(wxString(), wxString(), files.user, files.machine,
                   wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE)
{
    // A stored text comes back exactly as written: "$HOME" in a value is a
    // user's text, not a request to expand the environment.
    SetExpandEnvVars(false);
    SetPath("/");
}

bool ConfigManager::FlushAfter(bool written)
{
    return written && Flush();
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
