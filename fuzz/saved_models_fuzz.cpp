// The saved-models file of a loop.
#include "FuzzInput.h"

#include "controller/SavedModels.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    (void)ReadSavedModelsFile(wxString::FromUTF8(WriteFuzzFile(data, size, "input.xml")));
    return 0;
}
