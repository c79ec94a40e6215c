#pragma once

#include <wx/string.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

// The program log: "log.txt" in the "Log" data folder, one numbered and
// time-stamped line per call, from any thread. At start the logs of the
// previous run are kept as "logPrevious.txt" and "logPreviousOld.txt"; after
// every 10,000 lines the file moves to "logOld.txt" and a new one begins.
// Line numbers run on across files for the whole process. Log texts are not
// translated. Levels: 0 information, 1 warning, 2 error.
class Logger
{
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr std::uint32_t linesPerFile = 10000;

    // The process-wide log in the registered "Log" folder, opened on the
    // first call, which must come after the start-up has registered that
    // folder. It stays usable until the process ends, so that objects torn
    // down at exit may still log.
    static Logger& Instance();

    // A log in `folder` (no trailing separator); an empty folder gives a
    // logger that stays closed and writes nothing.
    explicit Logger(const wxString& folder, Clock clock = std::chrono::system_clock::now);
    ~Logger();
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    // Appends one line; a level outside 0..2 writes nothing. Never fails
    // towards the caller: a file that cannot be written is silently skipped.
    void Log(const wxString& text, int level);

    // Writes the product-name line when the file is open.
    void WriteHeader();

private:
    std::string PathOf(const char* name) const;
    void RotatePreviousRun();
    void RotateFull();
    void Open();

    std::uint32_t lineNumber_ = 0;
    std::uint32_t linesInFile_ = 0;
    int minLevel_ = 0;
    std::string folder_;
    Clock clock_;
    std::ofstream file_;
    std::recursive_mutex mutex_;
};

// The C library's ctime form without the newline, always with English day
// and month names ("Mon Dec 14 19:36:18 2026"), in local time.
std::string FormatCTime(std::time_t time);
