/*
 * Reads the update addresses from the settings, derives the release notes' address from one of
 * them, and turns byte counts into a gauge percentage.
 */
#include "app/UpdateSources.h"

#include "core/SettingsKeys.h"

#include <wx/config.h>

std::string UpdateSources::NotesUrl(const wxString& notesName) const
{
    const std::size_t slash = versionFileUrl.rfind('/');
    // The slash stays with the folder, so "a/b/v.txt" gives "a/b/" and the name can follow
    // directly.
    const std::string folder = slash == std::string::npos ? versionFileUrl : versionFileUrl.substr(0, slash + 1);
    return folder + notesName.ToStdString(wxConvUTF8);
}

UpdateSources ReadUpdateSources(const wxConfigBase& config)
{
    UpdateSources sources;
    // Both ends are trimmed, so a setting of blanks counts as not configured.
    sources.versionFileUrl = ReadSetting(config, SettingsKey::UpdateVersionFileUrl).Trim().Trim(false).utf8_string();
    sources.installerUrl = ReadSetting(config, SettingsKey::UpdateInstallerUrl).Trim().Trim(false).utf8_string();
    return sources;
}

int ProgressPercent(long long received, long long expected)
{
    if (expected <= 0)
        return -1;
    // Scaling both counts keeps their ratio: 1048576 of 2097152 becomes 1024 of 2048, which is 50.
    if (expected > 1048576)
    {
        received /= 1024;
        expected /= 1024;
    }
    const long long percent = 100 * received / expected;
    return static_cast<int>(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}
