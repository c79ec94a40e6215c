/*
 * Works out what the tree's editing commands need before they change anything: what a node is,
 * which loops are free, where a new group belongs and which tags it starts with. The functions
 * read the tree and return values or new records, and leave inserting them to the caller. A
 * group's loop number comes from its name and its direction from its input flag; ordering, free
 * loops and new tags all rest on these two.
 */
#include "connectivity/SignalTreeEditing.h"

#include "connectivity/GroupName.h"
#include "connectivity/SignalTree.h"
#include "core/GroupData.h"
#include "core/TagData.h"
#include "core/TagRoles.h"
#include "simulator/SimItems.h"

#include <wx/intl.h>

#include <algorithm>

NodeKind KindOf(const TreeNode* node)
{
    if (!node)
        return NodeKind::None;
    if (!node->IsContainer())
        return NodeKind::Tag;
    return node->GetParent() ? NodeKind::Group : NodeKind::Server;
}

// Loop 2 gives 4 for its input group and 5 for its output group, and loop 3 starts at 6, so
// sorting by this one number sorts by loop and then by direction.
int GroupOrderKey(const GroupData& group)
{
    return ParseGroupName(group.GetName()) * 2 + (group.input ? 0 : 1);
}

std::vector<int> FreeLoops(const SignalTree& tree, int loopCount, bool input)
{
    std::vector<int> loops;
    for (int loop = 1; loop <= loopCount; ++loop)
        loops.push_back(loop);
    for (const auto& child : tree.GetRoot()->GetChildren()) {
        const GroupData* group = child->AsGroup();
        // With three loops and an input group for loop 2, the inputs left are 1 and 3. A group
        // numbered outside the range removes nothing.
        if (group && group->input == input)
            std::erase(loops, ParseGroupName(group->GetName()));
    }
    return loops;
}

TreeNode* GroupPredecessor(const SignalTree& tree, const GroupData& added)
{
    const int key = GroupOrderKey(added);
    TreeNode* predecessor = nullptr;
    for (const auto& child : tree.GetRoot()->GetChildren()) {
        const GroupData* group = child->AsGroup();
        // Stops at the first greater key, which is right only while the groups are in order. With
        // keys 2, 3 and 6, a new key 4 goes after the group with 3. An equal key is passed, so the
        // new group follows it.
        if (group && GroupOrderKey(*group) > key)
            break;
        predecessor = child.get();
    }
    return predecessor;
}

namespace {

bool OneOf(const wxString& role, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&role](const char* name) { return role == name; });
}

} // namespace

// The two numberings overlap: 5 is Int32 for a UA server but VT_R8 for the others. A stored type
// therefore has a meaning only together with the kind of server.
int DefaultDataType(ServerType server, const wxString& role)
{
    const bool ua = server == SERVER_UA;
    if (OneOf(role, {"PV_In", "SP_In", "CV_In", "QVL_CV_Max", "QVL_CV_Min", "CV_Out", "SP_Req", "Ext1_In", "Ext2_In",
                     "Ext3_In", "Ext4_In", "Ext5_In"}))
        return ua ? 10 : 5; // Double, VT_R8
    if (OneOf(role, {"WD_In", "Case_ID", "WD_Out"}))
        return ua ? 5 : 3; // Int32, VT_I4
    if (OneOf(role, {"MAN_Ctrl", "PID_Ctrl", "QVL_Ctrl", "MAN_Req", "PID_Req", "QVL_Req"}))
        return ua ? 0 : 11; // Boolean, VT_BOOL
    // A role outside the lists gets no type. For UA that has to be -1, because 0 is already
    // Boolean there; for the others 0 is VT_EMPTY.
    return ua ? -1 : 0;
}

bool IsFloatingPointType(ServerType server, int datatype)
{
    if (server == SERVER_UA)
        return datatype == 9 || datatype == 10; // Float, Double
    return datatype == 4 || datatype == 5;      // VT_R4, VT_R8
}

bool IsOutputLimitRole(const wxString& role)
{
    return role == "QVL_CV_Max" || role == "QVL_CV_Min";
}

wxArrayString LoopTagSetRoles(LoopTagSet set)
{
    // Without a default label, compilers can warn when a new set has no case. The return after the
    // switch serves a value outside the enumeration.
    switch (set) {
    case LoopTagSet::MinimalInputs:
        return GetRequiredTagRoles(0);
    case LoopTagSet::AllInputs:
        return GetDefaultTagRoles(0, TagRolesFromSettings);
    case LoopTagSet::AllOutputs:
        return GetDefaultTagRoles(1, TagRolesFromSettings);
    }
    return {};
}

wxArrayString RolesOf(const TreeNode& group)
{
    wxArrayString roles;
    for (const auto& child : group.GetChildren())
        roles.Add(child->GetLabel());
    return roles;
}

std::vector<std::unique_ptr<TagData>> MakeLoopTags(const wxArrayString& roles, const TreeNode& group,
                                                   ServerType server)
{
    // A node without a group record is treated as the input group of loop 1.
    const GroupData* record = group.AsGroup();
    const bool input = record ? record->input : true;
    const int loop = record ? ParseGroupName(record->GetName()) : 1;
    const wxArrayString existing = RolesOf(group);
    std::vector<std::unique_ptr<TagData>> tags;
    for (const wxString& role : roles) {
        // The comparison is case-sensitive: an existing "pv_in" does not keep "PV_In" from being
        // added.
        if (existing.Index(role, true) != wxNOT_FOUND)
            continue;
        wxString address;
        if (server == SERVER_SIM)
            address = wxString::Format("Loop%i.", loop) + wxString::FromUTF8(SignalToSimSuffix(role.utf8_string()));
        const int access = input ? TagData::AccessReadable : TagData::AccessWritable;
        tags.push_back(std::make_unique<TagData>(role, address, wxString(), DefaultDataType(server, role), access));
    }
    return tags;
}

wxString ServerChoiceRefusal(bool connected, bool searching)
{
    // Tested first, so when both reasons apply the search is the one named.
    if (searching)
        return _("The servers are still being searched for. Choose one when the list appears.");
    if (connected)
        return _("The application is connected to its server. Disconnect it before choosing another server.");
    return {};
}

wxChar CsvSeparatorChar(long setting)
{
    switch (setting) {
    case 0: return ',';
    case 2: return '\t';
    default: return ';';
    }
}
