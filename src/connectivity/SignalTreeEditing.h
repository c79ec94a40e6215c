#pragma once

#include "connectivity/ServerData.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class GroupData;
class SignalTree;
class TagData;
class TreeNode;

// The rules behind the signal tree's editing commands, without a window.

// What a tree node is, for the panel's tools and menus.
enum class NodeKind
{
    None = 0,
    Server = 1,
    Group = 2,
    Tag = 3,
};
NodeKind KindOf(const TreeNode* node);

// Groups stay sorted by loop, each loop's input group before its output group.
int GroupOrderKey(const GroupData& group);
// The loops 1..loopCount, ascending, that have no group of that direction yet.
std::vector<int> FreeLoops(const SignalTree& tree, int loopCount, bool input);
// Where a new group goes: the existing group after which it is inserted, or
// null when it becomes the first group. Every group whose key is not greater
// than the new one's stays in front of it.
TreeNode* GroupPredecessor(const SignalTree& tree, const GroupData& added);

// The data type a loop signal gets by default: an OPC UA built-in type index
// for an OPC UA server, a VARTYPE for every other kind.
int DefaultDataType(ServerType server, const wxString& role);

// Whether a tag holds a floating-point number on that kind of server.
bool IsFloatingPointType(ServerType server, int datatype);
// The output limits, which are never scaled nor filtered.
bool IsOutputLimitRole(const wxString& role);

// The three standard signal sets of a loop.
enum class LoopTagSet
{
    MinimalInputs,
    AllInputs,
    AllOutputs,
};
wxArrayString LoopTagSetRoles(LoopTagSet set);
// New tag records for the roles of `roles` that `group` does not hold yet, in
// list order: default data type, read access in an input group and write
// access in an output group, and on the simulator the item address of the
// role ("Loop2.PV"); other servers get no address.
std::vector<std::unique_ptr<TagData>> MakeLoopTags(const wxArrayString& roles, const TreeNode& group,
                                                   ServerType server);
// The role names of a group's tags, in tree order.
wxArrayString RolesOf(const TreeNode& group);

// Why the panel's server cannot be chosen now, empty when it can. One rule for
// this computer and for network computers: not while a search is under way,
// and not while connected, since a new server would cut every group of the
// application off its plant.
wxString ServerChoiceRefusal(bool connected, bool searching);

// The field separator the setting "CSVSeparator" names: 0 comma, 2 tab, and
// a semicolon for 1 and for any value the program does not define.
wxChar CsvSeparatorChar(long setting);
