/*
 * Gives the program a tmpfs of limited size through a shell command, and lets the test fill and
 * free that disk from outside. Fill and Free reach the same filler file through the path Seen
 * builds from the process id, so both need the program running.
 */
#include "SmallDisk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace
{
constexpr const char* fillerName = "filler";
}

SmallDisk::SmallDisk(std::filesystem::path folder, std::size_t bytes) : folder_(std::move(folder)), bytes_(bytes) {}

wxString SmallDisk::Wrapper() const
{
    // The temporary folders the tests make hold no quotes.
    return "unshare --user --map-root-user --mount sh -c \"mount -t tmpfs -o size=" + std::to_string(bytes_)
           + " tmpfs '" + folder_.string() + "' && exec '%s'\"";
}

// relative_path() drops the leading slash, since joining an absolute path would throw away the
// /proc part: /tmp/d becomes /proc/42/root/tmp/d.
std::filesystem::path SmallDisk::Seen(long pid, const std::string& name) const
{
    return std::filesystem::path("/proc") / std::to_string(pid) / "root" / folder_.relative_path() / name;
}

bool SmallDisk::Fill(long pid) const
{
    const std::string filler = Seen(pid, fillerName).string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'x');
    // The disk is no bigger than `bytes_`: a disk that takes more is not it.
    bool full = false;
    // `<=` allows one write beyond the size: a disk of 8192 bytes takes two blocks, and the third
    // must then fail with ENOSPC.
    for (std::size_t written = 0; written <= bytes_ && !full;)
    {
        const ssize_t count = ::write(fd, block.data(), block.size());
        if (count > 0)
            written += static_cast<std::size_t>(count);
        else
            full = count < 0 && errno == ENOSPC;
        if (count < 0 && errno != ENOSPC && errno != EINTR)
            break;
    }
    ::close(fd);
    return full;
}

void SmallDisk::Free(long pid) const
{
    std::filesystem::remove(Seen(pid, fillerName));
}
