// The parameter export file, imported into a loop's tuning.
#include "FuzzInput.h"

#include "controller/MPCParameters.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    MPCParameters tuning(1);
    (void)tuning.ReadExportFile(wxString::FromUTF8(WriteFuzzFile(data, size, "input.xml")));
    return 0;
}
