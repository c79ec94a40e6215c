#pragma once

#include <wx/string.h>

#include <string>

class wxConfigBase;

// Where the update check looks: the version file and the installer, both
// settings, empty (no source) until configured. The release notes are
// fetched from the folder that holds the version file.
struct UpdateSources
{
    std::string versionFileUrl;
    std::string installerUrl;

    bool IsConfigured() const { return !versionFileUrl.empty() && !installerUrl.empty(); }
    // The version file's folder followed by `notesName`.
    std::string NotesUrl(const wxString& notesName) const;
};

UpdateSources ReadUpdateSources(const wxConfigBase& config);

// The gauge position, 0..100, for bytes received of bytes expected; counted
// in KiB above 1 MiB. -1 while the size is unknown.
int ProgressPercent(long long received, long long expected);
