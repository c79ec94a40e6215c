// The trace file reader, with both separators the trend writes.
#include "FuzzInput.h"

#include "plot/plotTraceCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartFuzzProcess();
    const wxString path = wxString::FromUTF8(WriteFuzzFile(data, size, "input.csv"));
    for (const char separator : {';', ','})
    {
        // The columns just read also serve as the wanted traces, so the matching runs on names
        // from the input; a table without columns still reaches it, with two empty lists.
        const plotTraceTable table = plotReadTraceCsv(path, separator);
        std::vector<plotTraceKey> traces;
        for (const wxString& column : table.columns)
            traces.push_back({plotColumnTag(column), column});
        (void)plotMatchColumns(table.columns, traces);
    }
    return 0;
}
