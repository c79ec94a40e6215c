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

bool WriteLog(const LogFile& log)
{
    return WriteFileAtomically(log.path, log.bytes);
}

} // namespace

AutoLogWriter::AutoLogWriter(std::size_t writesAtOnce) : writesAtOnce_(std::max<std::size_t>(writesAtOnce, 1))
{
}

AutoLogWriter::~AutoLogWriter()
{
    Finish();
}

void AutoLogWriter::Write(std::filesystem::path path, std::string bytes)
{
    if (writes_.size() >= writesAtOnce_)
        WaitForOldest();
    const auto log = std::make_shared<LogFile>(LogFile{std::move(path), std::move(bytes)});
    try {
        writes_.push_back(std::async(std::launch::async, [log] { return WriteLog(*log); }));
    } catch (const std::system_error&) {
        // No thread to be had: the log is still written, here.
        written_ += WriteLog(*log) ? 1 : 0;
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
    written_ += writes_.front().get() ? 1 : 0;
    writes_.pop_front();
}
