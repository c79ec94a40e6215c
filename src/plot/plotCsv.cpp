#include "plot/plotCsv.h"

#include "core/AtomicFile.h"
#include "core/CsvText.h"

#include <string>

bool plotWriteCsvFile(const wxString& path, std::string_view utf8Text, bool withBom)
{
    if (!withBom)
        return WriteFileAtomically(path, utf8Text);
    std::string bytes;
    bytes.reserve(Utf8Bom.size() + utf8Text.size());
    bytes.append(Utf8Bom).append(utf8Text);
    return WriteFileAtomically(path, bytes);
}

std::string plotCsvFileBytes(std::string utf8Text, bool withBom)
{
    if (withBom)
        utf8Text.insert(0, Utf8Bom);
    return utf8Text;
}
