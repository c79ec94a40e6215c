#pragma once

#include <map>
#include <memory>

#include <wx/string.h>
#include <wx/zipstrm.h>

// A ZIP archive whose entries are found by name; the reader itself is the
// stream from which an opened entry's bytes are read. Used for the diagram
// images stored beside a project file.
//
// After construction the stream's error state tells whether the file could be
// opened. A file that is no archive, or a damaged one, leaves no error: it
// simply holds no entries, or those read before the damage.
class ZipReader : public wxZipInputStream
{
public:
    explicit ZipReader(const wxString& path);
    ~ZipReader() override;

    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens the entry of exactly that name (case-sensitive); false when there
    // is none or it cannot be opened. (Named apart from the stream's own
    // OpenEntry, which an overload would hide.)
    bool OpenNamedEntry(const wxString& name);

    // How many entries the archive lists; none for a file that is no archive.
    std::size_t EntryCount() const { return entries_.size(); }

private:
    std::map<wxString, std::unique_ptr<wxZipEntry>> entries_;
};
