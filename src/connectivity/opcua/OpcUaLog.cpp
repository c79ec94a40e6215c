/*
 * Receives the stack's log messages and appends them as dated lines to a size-limited file. The
 * stack calls the static callback with the singleton as its context; the callback filters by
 * level, formats the text and hands it to Write, which checks the size, renames a full file and
 * adds the line. One mutex guards the level, the size cap and the file work, so lines from
 * different threads do not mix.
 */
#include "connectivity/opcua/OpcUaLog.h"

#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "core/FormatC.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Compared from the highest level down, so a value between two levels takes the lower name: one
// between warning and error reads "warn".
const char* LevelName(UA_LogLevel level)
{
    if (level >= UA_LOGLEVEL_FATAL)
        return "fatal";
    if (level >= UA_LOGLEVEL_ERROR)
        return "error";
    if (level >= UA_LOGLEVEL_WARNING)
        return "warn";
    if (level >= UA_LOGLEVEL_INFO)
        return "info";
    if (level >= UA_LOGLEVEL_DEBUG)
        return "debug";
    return "trace";
}

const char* CategoryName(UA_LogCategory category)
{
    static const char* const names[] = {"network", "channel", "session", "server", "client",
                                        "userland", "security", "eventloop", "pubsub", "discovery"};
    // The names stand in the order of the enumeration's values. A negative value turns into a huge
    // index here and so ends as "other" too.
    const auto index = static_cast<size_t>(category);
    return index < std::size(names) ? names[index] : "other";
}

} // namespace

OpcUaLog& OpcUaLog::Instance()
{
    // Built on the first call; the language makes this initialization happen once even when
    // several threads arrive together.
    static OpcUaLog log;
    return log;
}

OpcUaLog::OpcUaLog()
{
    logger_.log = &OpcUaLog::LogCallback;
    logger_.context = this;
    logger_.clear = nullptr; // shared by every client: no configuration may free it
}

void OpcUaLog::SetLevel(UA_LogLevel level)
{
    std::lock_guard lock(mutex_);
    level_ = level;
}

UA_LogLevel OpcUaLog::GetLevel() const
{
    std::lock_guard lock(mutex_);
    return level_;
}

void OpcUaLog::SetSizeCap(std::uintmax_t bytes)
{
    std::lock_guard lock(mutex_);
    sizeCap_ = bytes;
}

wxString OpcUaLog::FilePath()
{
    const wxString folder = AppContext::Get()->GetFolders()->GetPath("Log");
    return folder.empty() ? wxString() : wxFileName(folder, "opcua.log").GetFullPath();
}

void OpcUaLog::LogCallback(void* context, UA_LogLevel level, UA_LogCategory category, const char* message,
                           va_list arguments)
{
    auto* self = static_cast<OpcUaLog*>(context);
    // Tested before formatting, so dropped messages cost little. GetLevel releases the mutex
    // before Write takes it, which matters because it is not recursive.
    if (level < self->GetLevel())
        return;
    // A log file is read back by tools too: numbers with "." in any locale.
    self->Write(level, category, wxString::FromUTF8(FormatCV(message, arguments)));
}

void OpcUaLog::Write(UA_LogLevel level, UA_LogCategory category, const wxString& text)
{
    std::lock_guard lock(mutex_);
    // Tested again because Write can be called directly and the level may have changed since the
    // callback looked.
    if (level < level_)
        return;
    const wxString path = FilePath();
    if (path.empty())
        return;
    // The file is opened per line so that a change of the "Log" folder is
    // followed at once and nothing stays open between connections.
    const std::filesystem::path file(path.utf8_string());
    // With an error code these calls report failure instead of throwing. For a file that does not
    // exist yet, file_size returns the largest value, which would pass the comparison; the test of
    // the error stops the renaming.
    std::error_code error;
    if (std::filesystem::file_size(file, error) >= sizeCap_ && !error) {
        // One older file is kept, and its predecessor is removed first. The size is tested before
        // writing, so a file may pass the cap by its last line.
        const auto old = file.parent_path() / "opcuaOld.log";
        std::filesystem::remove(old, error);
        std::filesystem::rename(file, old, error);
    }
    std::ofstream out(file, std::ios::app | std::ios::binary);
    const wxString line = wxDateTime::UNow().Format("%Y-%m-%d %H:%M:%S.%l") + " " + LevelName(level) + "/" +
                          CategoryName(category) + "\t" + text + "\n";
    out << line.utf8_string();
}
