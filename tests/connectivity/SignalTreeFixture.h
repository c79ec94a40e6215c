/*
 * Adds groups under the root and tags under a group, passing ownership of each new record to the
 * tree.
 */
#pragma once

#include "connectivity/SignalTree.h"
#include "core/GroupData.h"
#include "core/TagData.h"

#include <memory>

// Small helpers for building a signal tree in a test.
inline TreeNode* AddGroup(SignalTree& tree, const wxString& name, bool input)
{
    return tree.AddContainer(tree.GetRoot(), std::make_unique<GroupData>(name, wxString(), input));
}

inline TagData* AddTag(SignalTree& tree, TreeNode* group, const wxString& role)
{
    // Role "PV" gets address "addr.PV"; without a node the caller gets null.
    TreeNode* node = tree.AddLeaf(group, std::make_unique<TagData>(role, "addr." + role, wxString(), 5, 3));
    return node ? node->AsTag() : nullptr;
}
