/*
 * Builds the lists of role names offered for a loop's tags. The overload with two arguments takes
 * the settings and the simulation mode from the application context and passes them to the one
 * with four, which does the filtering and touches no global state. Both directions get their raw
 * names from RoleList, and names are then dropped by exact, case-sensitive comparison.
 */
#include "core/TagRoles.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/StringList.h"

#include <wx/confbase.h>

namespace
{
bool IsInput(int direction)
{
    return direction == TagRoleInputs || direction == TagRoleInputsAndOutputs;
}

bool IsOutput(int direction)
{
    return direction == TagRoleOutputs || direction == TagRoleInputsAndOutputs;
}

wxArrayString RoleList(int kind, const wxConfigBase& settings, const char* key, const char* builtin)
{
    // TagRolesTrendable takes the settings path too; its names are filtered by the caller.
    if (kind == TagRolesBuiltIn)
        return SplitStringList(builtin);
    return SplitStringList(settings.Read(key, wxString(builtin)));
}
}

wxArrayString GetDefaultTagRoles(int direction, int kind)
{
    AppContext* context = AppContext::Get();
    return GetDefaultTagRoles(direction, kind, *context->GetConfig(), context->IsSimulationMode());
}

wxArrayString GetDefaultTagRoles(int direction, int kind, const wxConfigBase& settings,
                                 bool simulationMode)
{
    const bool trendable = kind == TagRolesTrendable;
    wxArrayString roles;
    if (IsInput(direction))
    {
        for (const wxString& name : RoleList(kind, settings, DefaultInputTagsKey, BuiltinInputTagRoles))
        {
            if (trendable && (name == "MAN_Ctrl" || name == "PID_Ctrl" || name == "WD_In"))
                continue;
            roles.Add(name);
        }
    }
    if (IsOutput(direction))
    {
        for (const wxString& name : RoleList(kind, settings, DefaultOutputTagsKey, BuiltinOutputTagRoles))
        {
            // SP_Req, for example, stays only with simulationMode true and a kind other than
            // TagRolesTrendable. The test is on the ending, so request names added in the settings
            // obey it as well.
            const bool request = name.EndsWith("_Req");
            if (request && (!simulationMode || trendable))
                continue;
            if (trendable && name == "WD_Out")
                continue;
            roles.Add(name);
        }
    }
    return roles;
}

wxArrayString GetRequiredTagRoles(int direction)
{
    wxArrayString roles;
    if (IsInput(direction))
        for (const char* name : {"PV_In", "SP_In", "CV_In", "WD_In", "QVL_Ctrl"})
            roles.Add(name);
    return roles;
}
