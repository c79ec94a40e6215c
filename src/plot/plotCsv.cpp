/*
 * Writes CSV text through an atomic file replacement, building a marked copy only when a
 * byte-order mark is wanted.
 */
#include "plot/plotCsv.h"

#include "core/AtomicFile.h"
#include "core/CsvText.h"

#include <string>

bool plotWriteCsvFile(const wxString& path, std::string_view utf8Text, bool withBom, std::error_code* error)
{
    std::error_code reason;
    const bool written = withBom ? WriteFileAtomically(path, plotCsvFileBytes(std::string(utf8Text), true), reason)
                                 : WriteFileAtomically(path, utf8Text, reason);
    // The reason is copied out on success as well, so an earlier error held there is replaced.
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
