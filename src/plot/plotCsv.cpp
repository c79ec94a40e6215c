#include "plot/plotCsv.h"

#include "core/AtomicFile.h"

#include <string>

bool plotWriteCsvFile(const wxString& path, std::string_view utf8Text, bool withBom)
{
    if (!withBom)
        return WriteFileAtomically(path, utf8Text);
    std::string bytes;
    bytes.reserve(plotUtf8Bom.size() + utf8Text.size());
    bytes.append(plotUtf8Bom).append(utf8Text);
    return WriteFileAtomically(path, bytes);
}
