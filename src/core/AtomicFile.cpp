#include "core/AtomicFile.h"

#include <wx/file.h>
#include <wx/log.h>

bool WriteFileAtomically(const wxString& path, std::string_view bytes)
{
    wxLogNull quiet;
    wxTempFile file;
    if (!file.Open(path))
        return false;
    if ((!bytes.empty() && !file.Write(bytes.data(), bytes.size())) || !file.Flush()) {
        file.Discard();
        return false;
    }
    return file.Commit();
}
