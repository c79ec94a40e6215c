/*
 * Lists the names in a ZIP file by loading the whole archive into memory and stepping through its
 * entries until none is left.
 */
#pragma once

#include "TempDir.h"

#include <wx/mstream.h>
#include <wx/zipstrm.h>

#include <filesystem>
#include <memory>
#include <vector>

// The entry names of a ZIP file, in archive order.
inline std::vector<wxString> EntryNames(const std::filesystem::path& archive)
{
    const std::string bytes = ReadFileBytes(archive);
    wxMemoryInputStream in(bytes.data(), bytes.size());
    // Reads the bytes in place, so they must outlive both streams.
    wxZipInputStream zip(in);
    std::vector<wxString> names;
    while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
        names.push_back(entry->GetName());
    return names;
}
