#pragma once

#include "connectivity/ServerData.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// Which loop roles the tag browser offers for a group, which role it chooses
// for a node at first, and which bindings it refuses. No window.
//
// A group reads or writes, never both: an input group is offered the input
// roles only, an output group the output roles only. A role a tag of the
// group already holds is not offered again.
class TagRoleOffer
{
public:
    // Both lists offered (a browser opened without a group).
    TagRoleOffer(wxArrayString inputRoles, wxArrayString outputRoles);
    // The roles of one direction, from the settings' lists (GetDefaultTagRoles).
    static TagRoleOffer ForGroup(bool input);

    // Takes every role out that equals one of `used`, in any letter case.
    void RemoveUsed(const wxArrayString& used);
    // Inputs first, then outputs.
    wxArrayString Roles() const;
    bool IsOutput(const wxString& role) const;

    // The offered role a node stands for: the longest one its name ends with
    // (any letter case), or on the simulator the role of its item
    // ("Loop1.CVOUT" is "CV_Out"). Empty when none fits.
    wxString RoleForNode(ServerType server, const wxString& nodeName) const;

    // Why `role` cannot be bound to the node: an output role needs a node the
    // server reports as writable (access bit 1). Empty when it can.
    wxString Refusal(const wxString& role, const wxString& address, int access) const;

private:
    wxArrayString inputs_;
    wxArrayString outputs_;
};

// A role already listed for another node of the group is refused: a role names
// one signal of the loop. The same node again only changes its description.
struct ListedRole
{
    wxString role;
    wxString address;
};
wxString BoundRoleRefusal(const wxString& role, const wxString& address, const std::vector<ListedRole>& listed);
