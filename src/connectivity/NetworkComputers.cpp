/*
 * Builds lists of computer names in which a name stands once; both lists go through AddOnce, which
 * trims before it compares.
 */
#include "connectivity/NetworkComputers.h"

#include <wx/arrstr.h>

#include <algorithm>

namespace {

void AddOnce(std::vector<wxString>& names, wxString name)
{
    name.Trim(true).Trim(false);
    // The comparison heeds case: "PC1" and "pc1" both stay.
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

} // namespace

std::vector<wxString> OfferedComputers(const wxString& thisComputer, const wxString& setting)
{
    std::vector<wxString> names;
    AddOnce(names, thisComputer);
    // The '\0' turns escaping off, so backslashes in the setting stay as they are.
    for (const wxString& line : wxSplit(setting, '\n', '\0'))
        AddOnce(names, line.BeforeFirst('\r'));
    return names;
}

std::vector<wxString> ChosenComputers(const wxString& typed, const std::vector<wxString>& ticked)
{
    std::vector<wxString> names;
    for (const wxString& line : wxSplit(typed, '\n', '\\'))
        AddOnce(names, line);
    for (const wxString& name : ticked)
        AddOnce(names, name);
    return names;
}
