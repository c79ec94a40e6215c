// Unique application names within a project.
#include "app/ApplicationNames.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

// The comparison ignores case, so "Pump" counts as taken when the list holds "pump".
bool Taken(const std::vector<wxString>& names, const wxString& name)
{
    return std::any_of(names.begin(), names.end(),
                       [&](const wxString& other) { return other.CmpNoCase(name) == 0; });
}

} // namespace

wxString UniqueApplicationName(const std::vector<wxString>& names, const wxString& base)
{
    if (!Taken(names, base))
        return base;
    // The list is finite, so a free number turns up after at most names.size() + 1 tries. With
    // "Pump" and "pump 2" present, base "Pump" gives "Pump 3".
    for (size_t number = 2;; ++number)
    {
        const wxString candidate = wxString::Format("%s %zu", base, number);
        if (!Taken(names, candidate))
            return candidate;
    }
}

std::optional<wxString> RenameRefusal(const std::vector<wxString>& others, const wxString& wanted)
{
    // `others` must leave out the renamed application's own name, or a mere change of its case
    // would be refused.
    if (!Taken(others, wanted))
        return std::nullopt;
    return wxString::Format(_("The project already has an application named '%s'. Application names must be "
                              "unique: each names its trend logs."),
                            wanted);
}
