/*
 * Collects the indexes of the listed files that a caller-supplied check reports as absent.
 */
#include "app/RecentFiles.h"

std::vector<size_t> MissingRecentFiles(const std::vector<wxString>& files,
                                       const std::function<bool(const wxString&)>& exists)
{
    std::vector<size_t> missing;
    // Testing before decrementing lets the unsigned index reach 0 and stop; an empty list never
    // enters the loop.
    for (size_t i = files.size(); i-- > 0;)
        if (!exists(files[i]))
            missing.push_back(i);
    return missing;
}
