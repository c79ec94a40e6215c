#include "core/ZipReader.h"

#include <wx/log.h>
#include <wx/wfstream.h>

namespace
{

// A missing file is reported through the stream's state alone, never as a
// message box.
wxInputStream* OpenQuietly(const wxString& path)
{
    wxLogNull quiet;
    return new wxFileInputStream(path);
}

} // namespace

ZipReader::ZipReader(const wxString& path) : wxZipInputStream(OpenQuietly(path))
{
    wxLogNull quiet;
    if (!GetFilterInputStream()->IsOk())
    {
        m_lasterror = wxSTREAM_READ_ERROR;
        return;
    }
    while (wxZipEntry* entry = GetNextEntry())
        entries_[entry->GetName()].reset(entry);
    // The end of the archive, a damaged entry or a file that is no archive
    // all end the listing above with an error that is no error of the file.
    Reset();
}

ZipReader::~ZipReader() = default;

bool ZipReader::OpenNamedEntry(const wxString& name)
{
    const auto found = entries_.find(name);
    if (found == entries_.end())
        return false;
    return wxZipInputStream::OpenEntry(*found->second);
}
