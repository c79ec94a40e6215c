#include "plot/plotCsv.h"

#include "core/AtomicFile.h"
#include "core/CsvText.h"

#include <string>

bool plotWriteCsvFile(const wxString& path, std::string_view utf8Text, bool withBom, std::error_code* error)
{
    std::string bytes;
    if (withBom)
    {
        bytes.reserve(Utf8Bom.size() + utf8Text.size());
        bytes.append(Utf8Bom).append(utf8Text);
        utf8Text = bytes;
    }
    std::error_code reason;
    const bool written = WriteFileAtomically(path, utf8Text, reason);
    if (error != nullptr)
        *error = reason;
    return written;
}

std::string plotCsvFileBytes(std::string utf8Text, bool withBom)
{
    if (withBom)
        utf8Text.insert(0, Utf8Bom);
    return utf8Text;
}
