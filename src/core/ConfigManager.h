#pragma once

#include "platform/SettingsFiles.h"

#include <wx/fileconf.h>

#include <functional>

// The settings store: the toolkit's configuration interface over the user's
// settings file, with the machine-wide file of the same vendor and application
// as the fallback for reads. Keys are plain relative names ("MPCMainRate")
// read with the toolkit's typed reads that take a default; the read without a
// default, Read(key, long*), returns false and leaves the target alone when
// the key is missing. Every write and delete reaches the file at once (an
// atomic replace), so a crash loses no setting. Used from the GUI thread.
class ConfigManager : public wxFileConfig
{
public:
    // Always given "Dravik-Works" and "Quorvel" by the program.
    ConfigManager(const wxString& maker, const wxString& product);
    // Over explicitly named files (tests, tools).
    explicit ConfigManager(const SettingsFiles& files);

    bool DeleteEntry(const wxString& key, bool deleteGroupIfEmpty = true) override;
    bool DeleteGroup(const wxString& key) override;
    bool RenameEntry(const wxString& oldName, const wxString& newName) override;
    bool RenameGroup(const wxString& oldName, const wxString& newName) override;
    // Writes the user's file when a change is pending (core/AtomicFile.h).
    bool Flush(bool currentOnly = false) override;
    // Told when the user's file cannot be written, with a text that names
    // the file and the system's reason; once until a write succeeds again,
    // so a full disk does not repeat it at every setting.
    void SetWriteFailureReport(std::function<void(const wxString&)> report) { reportFailure_ = std::move(report); }

protected:
    bool DoWriteString(const wxString& key, const wxString& value) override;
    bool DoWriteLong(const wxString& key, long value) override;
#if wxUSE_BASE64
    bool DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf) override;
#endif

private:
    bool FlushAfter(bool written);

    wxString userFile_;
    bool changed_ = false;
    std::function<void(const wxString&)> reportFailure_;
    bool failureReported_ = false;
};
