#pragma once

#include <wx/string.h>

#include <cstddef>
#include <filesystem>

// A small disk of the running program's own: a tmpfs of a few bytes mounted
// on a folder in a user and mount namespace made for the program alone (no
// privileges needed), so that its writes there meet a real full disk while
// the X server, the hook's socket and every other folder stay as they are.
// The test reaches the disk through the program's /proc/<pid>/root; the
// disk and what it holds end with the program.
class SmallDisk
{
public:
    // `folder` must exist; the program sees the disk there, the test an
    // empty folder.
    SmallDisk(std::filesystem::path folder, std::size_t bytes);

    // The command for RunningProgram::StartThrough: unshare makes the
    // namespaces and execs a shell that mounts the disk and execs the
    // program, all in one process, so the program's id is the one started.
    wxString Wrapper() const;
    // A file on the disk as the program names it, and as the test reaches
    // it while the program with id `pid` runs.
    std::filesystem::path Inside(const std::string& name) const { return folder_ / name; }
    std::filesystem::path Seen(long pid, const std::string& name) const;
    // Writes a filler file until the disk has no byte left; false when the
    // disk never filled (it is not the program's small disk).
    bool Fill(long pid) const;
    // Removes the filler: the space is free again.
    void Free(long pid) const;

private:
    std::filesystem::path folder_;
    std::size_t bytes_;
};
