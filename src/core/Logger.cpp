/*
 * Writes the program log and rotates its files by renaming them. The constructor moves the
 * previous run's files aside, opens a fresh log.txt and writes the header; Log then appends and
 * flushes line by line under the mutex, and hands a full file to RotateFull. File-system errors
 * are swallowed, so while no file is open the calls write nothing.
 */
#include "core/Logger.h"

#include "core/AppContext.h"
#include "core/EnglishDateNames.h"
#include "core/FolderRegistry.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <locale>

namespace
{
constexpr const char* productName = "Quorvel";
constexpr const char* separator = ", ";
constexpr const char* lineEnd = "\r\n";
constexpr const char* labels[] = {"INFO   :", "WARNING:", "ERROR  :"};

// The file is read on Windows machines as well: every line break is CR LF,
// also those inside a logged text.
std::string WithCrLf(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A line feed that already follows a CR is left alone: "a\nb\r\nc" becomes "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

void RemoveIfPresent(const std::string& path)
{
    // The error_code overload reports a failure here instead of throwing.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

void RenameIfPresent(const std::string& from, const std::string& to)
{
    std::error_code ignored;
    if (std::filesystem::exists(from, ignored))
        std::filesystem::rename(from, to, ignored);
}
}

std::string FormatCTime(std::time_t time)
{
    // Fixed English names, as ctime has them: the process locale never enters.
    const auto* days = kEnglishDayAbbreviations;
    const auto* months = kEnglishMonthAbbreviations;
    std::tm local{};
    localtime_r(&time, &local);
    char text[64];
    // "%3d" supplies the blank before the day and pads it to two places, as ctime does.
    std::snprintf(text, sizeof text, "%s %s%3d %02d:%02d:%02d %d", days[local.tm_wday % 7], months[local.tm_mon % 12],
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
    return text;
}

Logger& Logger::Instance()
{
    // Never destroyed: components torn down at process exit (the scripting
    // engine, the settings writes) may still log. Every line is flushed, so
    // nothing is lost when the process ends.
    static Logger* const instance = new Logger(AppContext::Get()->GetFolders()->GetPath("Log"));
    return *instance;
}

Logger::Logger(const wxString& folder, Clock clock) : clock_(std::move(clock))
{
    if (folder.empty())
        return;
    folder_ = std::string(folder.utf8_str()) + "/";
    RotatePreviousRun();
    Open();
}

Logger::~Logger()
{
    std::lock_guard lock(mutex_);
    if (file_.is_open())
        file_.close();
}

std::string Logger::PathOf(const char* name) const
{
    return folder_ + name;
}

// Each target is cleared before the rename into it. Once logOld.txt has moved as well, a file of
// that name can only come from the present run.
void Logger::RotatePreviousRun()
{
    RemoveIfPresent(PathOf("logPreviousOld.txt"));
    RenameIfPresent(PathOf("logOld.txt"), PathOf("logPreviousOld.txt"));
    RemoveIfPresent(PathOf("logPrevious.txt"));
    RenameIfPresent(PathOf("log.txt"), PathOf("logPrevious.txt"));
}

void Logger::RotateFull()
{
    file_.close();
    RemoveIfPresent(PathOf("logOld.txt"));
    RenameIfPresent(PathOf("log.txt"), PathOf("logOld.txt"));
    Open();
    linesInFile_ = 0;
}

void Logger::Open()
{
    file_.open(PathOf("log.txt"), std::ios::out | std::ios::trunc | std::ios::binary);
    // A global locale with digit grouping would otherwise write line number 1234 as "1,234".
    file_.imbue(std::locale::classic());
    WriteHeader();
}

void Logger::WriteHeader()
{
    // On a rotation Log already holds this mutex on the same thread, which is why it is recursive.
    std::lock_guard lock(mutex_);
    if (!file_.is_open())
        return;
    file_ << productName << lineEnd;
    file_.flush();
}

void Logger::Log(const wxString& text, int level)
{
    // Also keeps level a valid index into labels.
    if (level < 0 || level < minLevel_ || level > 2)
        return;
    std::lock_guard lock(mutex_);
    // Read under the lock, so that the times are taken in the order of the line numbers.
    const std::time_t now = std::chrono::system_clock::to_time_t(clock_());
    if (!file_.is_open())
        return;
    ++lineNumber_;
    ++linesInFile_;
    file_ << lineNumber_ << separator << FormatCTime(now) << separator << labels[level] << ' '
          << WithCrLf(std::string(text.utf8_str())) << lineEnd;
    file_.flush();
    if (linesInFile_ >= linesPerFile)
        RotateFull();
}
