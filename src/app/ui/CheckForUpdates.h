#pragma once

#include "app/HttpsDownload.h"
#include "app/UpdateSources.h"

#include <wx/string.h>

#include <functional>
#include <optional>

class wxWindow;

// What a person or the desktop answers during the check.
struct UpdateCheckChoices
{
    // The path to save the installer under; nothing when the person cancels.
    std::function<std::optional<wxString>(wxWindow* parent, const wxString& defaultName)> chooseSavePath;
    DownloadOptions options;
};

// The Help menu's "Search for updates...": asks the configured update site
// for its version file, offers a newer version with its release notes, and
// downloads the installer into a file the person chooses, verified against
// the published checksum. Every transfer runs on a worker thread behind the
// download dialog; the program never runs what it downloaded.
void CheckForUpdates(wxWindow* parent);
void CheckForUpdates(wxWindow* parent, const UpdateSources& sources, const UpdateCheckChoices& choices);
