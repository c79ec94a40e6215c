// The process-cases file of a loop, and a case's tuning taken from it.
#include "FuzzInput.h"

#include "controller/MPCParameters.h"
#include "controller/ProcessCasesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    const ProcessCaseMap cases = ReadProcessCasesFile(wxString::FromUTF8(WriteFuzzFile(data, size, "input.xml")));
    for (const auto& [number, record] : cases)
    {
        MPCParameters tuning(1);
        CopyCaseTuning(record, tuning);
    }
    return 0;
}
