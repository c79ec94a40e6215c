// The archive of diagram pictures beside a project file.
#include "FuzzInput.h"

#include "app/ProjectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    WriteFuzzFile(data, size, "project.zip");
    const wxString project = wxString::FromUTF8((FuzzScratchFolder() / "project.xml").string());
    bool corrupted = false;
    (void)ReadProjectPictures(project, 3, corrupted);
    return 0;
}
