/*
 * The calling thread hands over a path and a text, and a task of its own replaces the file. The
 * futures queue in the order begun, and results are collected from the oldest on. Counts and
 * failures are touched by the calling thread only, so they need no lock.
 */
#include "trending/AutoLogWriter.h"

#include "core/AtomicFile.h"

#include <algorithm>
#include <memory>
#include <system_error>

namespace {

struct LogFile
{
    std::filesystem::path path;
    std::string bytes;
};

std::optional<AutoLogWriter::FailedLog> WriteLog(const LogFile& log)
{
    std::error_code error;
    if (WriteFileAtomically(log.path, log.bytes, error))
        return std::nullopt;
    return AutoLogWriter::FailedLog{log.path, error};
}

} // namespace

// At least one: with 0 the limit test in Write would hold on an empty queue, and WaitForOldest
// would ask it for a front element.
AutoLogWriter::AutoLogWriter(std::size_t writesAtOnce) : writesAtOnce_(std::max<std::size_t>(writesAtOnce, 1))
{
}

AutoLogWriter::~AutoLogWriter()
{
    Finish();
}

void AutoLogWriter::Write(std::filesystem::path path, std::string bytes)
{
    // With a limit of 4, the fifth call blocks until the first write has ended, even if a later
    // one is done sooner.
    if (writes_.size() >= writesAtOnce_)
        WaitForOldest();
    // Shared, so that the text outlives a failed launch: the catch below writes from its own
    // reference.
    const auto log = std::make_shared<LogFile>(LogFile{std::move(path), std::move(bytes)});
    try {
        writes_.push_back(std::async(std::launch::async, [log] { return WriteLog(*log); }));
    } catch (const std::system_error&) {
        // No thread to be had: the log is still written, here.
        Count(WriteLog(*log));
    }
}

std::size_t AutoLogWriter::Finish()
{
    while (!writes_.empty())
        WaitForOldest();
    return written_;
}

void AutoLogWriter::WaitForOldest()
{
    Count(writes_.front().get());
    writes_.pop_front();
}

void AutoLogWriter::Count(std::optional<FailedLog> failure)
{
    if (failure)
        failures_.push_back(std::move(*failure));
    else
        ++written_;
}
