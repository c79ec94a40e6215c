// The signal-tree CSV reader, with both separators the setting offers most.
#include "FuzzInput.h"

#include "core/SignalTreeCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const wxChar separator : {wxChar(';'), wxChar(',')})
        (void)ParseSignalTreeCsv(bytes, separator);
    return 0;
}
