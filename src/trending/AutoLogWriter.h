#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

// Writes the automatic logs of a closing book, each replaced atomically
// (core/AtomicFile.h), on threads of their own, so that the disk flushes the
// earlier logs while the GUI thread makes the next page's text. Only a few
// writes are under way at once, so only a few texts are held. Those threads
// make no toolkit call: they get a path and bytes only.
class AutoLogWriter
{
public:
    explicit AutoLogWriter(std::size_t writesAtOnce = 4);
    // Waits for the writes under way: every file is complete or not replaced.
    ~AutoLogWriter();
    AutoLogWriter(const AutoLogWriter&) = delete;
    AutoLogWriter& operator=(const AutoLogWriter&) = delete;

    // Starts replacing the file at `path` with `bytes`; waits first for the
    // oldest write when as many are under way as allowed.
    void Write(std::filesystem::path path, std::string bytes);
    // Waits for every write begun; how many of them replaced their file.
    std::size_t Finish();

    // A log that could not be written, with the system's reason.
    struct FailedLog
    {
        std::filesystem::path path;
        std::error_code error;
    };
    // The logs not written among those finished so far, in the order begun.
    const std::vector<FailedLog>& Failures() const { return failures_; }

private:
    void WaitForOldest();
    void Count(std::optional<FailedLog> failure);

    std::size_t writesAtOnce_;
    // Each write's failure, none when it replaced its file.
    std::deque<std::future<std::optional<FailedLog>>> writes_;
    std::size_t written_ = 0;
    std::vector<FailedLog> failures_;
};
