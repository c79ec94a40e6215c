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
    if (loop.ReadConfig(64))
        loop.ApplyConfig();
    return 0;
}
