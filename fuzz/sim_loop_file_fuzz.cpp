// The simulator's loop file, read from the "Simulation" folder as the
// simulator does at its start.
#include "FuzzInput.h"

#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "simulator/SimLoop.h"

#include <wx/filename.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    static const bool registered = [] {
        FolderRegistry* folders = AppContext::Get()->GetFolders();
        folders->SetBase(wxFileName::DirName(wxString::FromUTF8(FuzzScratchFolder().string())));
        folders->AddFolder("Simulation", "");
        return true;
    }();
    (void)registered;
    WriteFuzzFile(data, size, "Simulation/SIM_ID_01.xml");
    SimLoop loop(1, "Loop1");
    if (!loop.ReadConfig(64))
        return 0;
    // What the file sets up must also run: a few passes by hand, then under PID.
    loop.ApplyConfig();
    const SimRandom random = [] { return std::uint32_t{12345}; };
    std::int64_t now = 0;
    for (const bool pid : {false, true})
    {
        loop.pidMode = pid;
        loop.manMode = !pid;
        loop.modeChanged = true;
        for (int pass = 0; pass < 3; ++pass, now += 1000)
            loop.Pass(now, 1000, random);
    }
    return 0;
}
