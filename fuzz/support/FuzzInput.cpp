/*
 * Gives the fuzz targets one scratch folder and a one-time toolkit start, both held in
 * function-local statics so that repeated calls in a process reuse them.
 */
#include "FuzzInput.h"

#include "TempDir.h"
#include "UserFolders.h"

#include <wx/init.h>
#include <wx/log.h>

#include <fstream>
#include <stdexcept>

const std::filesystem::path& FuzzScratchFolder()
{
    // The process lives as long as libFuzzer runs it: the folder goes at exit.
    static const TempDir folder;
    return folder.Path();
}

void StartFuzzProcess()
{
    static const bool started = [] {
        IsolateUserFolders();
        static wxInitializer wx;
        if (!wx.IsOk())
            throw std::runtime_error("wxBase does not start");
        wxLog::EnableLogging(false);
        return true;
    }();
    (void)started;
}

std::string WriteFuzzFile(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    const auto file = FuzzScratchFolder() / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    // Checked after close() because buffered bytes may leave the stream only there; a failed open,
    // write or flush each leaves it in a failed state.
    if (!out)
        throw std::runtime_error("cannot write the scratch file");
    return file.string();
}
