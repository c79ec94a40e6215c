#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

// The recent-projects list keeps at most this many files, on the menu ids
// from wxID_FILE1 (5051) on.
inline constexpr size_t RecentFilesCount = 9;

// The positions of the entries whose file no longer exists, from the last
// entry to the first, so that removing them in this order keeps the others'
// positions valid and their order unchanged.
std::vector<size_t> MissingRecentFiles(const std::vector<wxString>& files,
                                       const std::function<bool(const wxString&)>& exists);
