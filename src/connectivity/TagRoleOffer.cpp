/*
 * Holds the roles on offer in two lists, one per direction, and matches node names and bindings
 * against them. RemoveUsed shrinks the lists and the other methods see only what is left, so it
 * has to run before roles are listed or suggested. BoundRoleRefusal is separate and judges by the
 * rows its caller passes in.
 */
#include "connectivity/TagRoleOffer.h"

#include "core/TagData.h"
#include "core/TagRoles.h"
#include "simulator/SimItems.h"

#include <wx/intl.h>

#include <utility>

namespace {

void RemoveAnyCase(wxArrayString& roles, const wxString& used)
{
    // Runs from the end because RemoveAt shifts later entries down. It goes on after a match, so
    // duplicates are removed too, and an empty list ends the loop at once.
    for (size_t i = roles.size(); i-- > 0;)
        if (roles[i].IsSameAs(used, false))
            roles.RemoveAt(i);
}

bool Contains(const wxArrayString& roles, const wxString& role)
{
    return roles.Index(role, true) != wxNOT_FOUND;
}

} // namespace

TagRoleOffer::TagRoleOffer(wxArrayString inputRoles, wxArrayString outputRoles)
    : inputs_(std::move(inputRoles)), outputs_(std::move(outputRoles))
{
}

TagRoleOffer TagRoleOffer::ForGroup(bool input)
{
    if (input)
        return TagRoleOffer(GetDefaultTagRoles(TagRoleInputs, TagRolesFromSettings), {});
    return TagRoleOffer({}, GetDefaultTagRoles(TagRoleOutputs, TagRolesFromSettings));
}

void TagRoleOffer::RemoveUsed(const wxArrayString& used)
{
    for (const wxString& role : used) {
        RemoveAnyCase(inputs_, role);
        RemoveAnyCase(outputs_, role);
    }
}

wxArrayString TagRoleOffer::Roles() const
{
    wxArrayString roles = inputs_;
    for (const wxString& role : outputs_)
        roles.Add(role);
    return roles;
}

bool TagRoleOffer::IsOutput(const wxString& role) const
{
    // The match is case-sensitive, unlike RemoveUsed. A role already taken out is no output here,
    // so Refusal does not object to it.
    return Contains(outputs_, role);
}

wxString TagRoleOffer::RoleForNode(ServerType server, const wxString& nodeName) const
{
    const wxArrayString roles = Roles();
    if (server == SERVER_SIM) {
        // A name without a dot is looked up whole. When the suffix is unknown or its role is no
        // longer offered, the search by name ending below still applies.
        const wxString suffix = nodeName.AfterLast('.');
        if (const SimTagSuffix* item = FindSimSuffix(suffix.utf8_string()); item && Contains(roles, item->role))
            return item->role;
    }
    const wxString name = nodeName.Lower();
    wxString best;
    // With "Out" and "CV_Out" on offer, "PLC.cv_out" first matches "Out" (3 letters), then
    // "CV_Out" (6), which wins. Among equal lengths the first stays, and an empty role can never
    // win.
    for (const wxString& role : roles)
        if (role.length() > best.length() && name.EndsWith(role.Lower()))
            best = role;
    return best;
}

wxString TagRoleOffer::Refusal(const wxString& role, const wxString& address, int access) const
{
    // Unknown access is tested apart: -1 has all bits set and would otherwise pass as writable.
    if (IsOutput(role) && (access < 0 || !(access & TagData::AccessWritable)))
        return wxString::Format(_("%s is written to the plant, but the server reports %s as not writable."), role,
                                address);
    return {};
}

wxString BoundRoleRefusal(const wxString& role, const wxString& address, const std::vector<ListedRole>& listed)
{
    // An empty role is never refused, and the same role at the same address passes, so that its
    // row can be updated.
    for (const ListedRole& row : listed)
        if (!role.empty() && row.role == role && row.address != address)
            return wxString::Format(_("%s is already bound to %s in this group. Delete that row first to bind it "
                                      "to another node."),
                                    role, row.address);
    return {};
}
