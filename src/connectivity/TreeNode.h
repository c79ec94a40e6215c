#pragma once

#include <wx/clntdata.h>

#include <memory>
#include <vector>

class GroupData;
class TagData;

// One node of the signal tree: the server node at the top, a group node per
// I/O group below it, a tag node per signal below each group. The node owns
// its record (a GroupData, a TagData or, for the server node, a plain label)
// and its children; the record's text is the node's label.
//
// Nodes are made and unlinked only by SignalTree, under its tree mutex. A
// group's name is changed only through SignalTree::SetLabel, which keeps the
// node's loop number current: loop threads look their groups up by number on
// every output write and must not parse names under the tree mutex.
class TreeNode
{
public:
    TreeNode(bool container, std::unique_ptr<wxStringClientData> payload, TreeNode* parent);
    // Children first, each with its own subtree, then the record.
    virtual ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    bool IsContainer() const { return container_; }
    wxStringClientData* GetPayload() const { return payload_.get(); }
    TreeNode* GetParent() const { return parent_; }
    const std::vector<std::unique_ptr<TreeNode>>& GetChildren() const { return children_; }

    const wxString& GetLabel() const { return payload_->GetData(); }

    // The record as a group or a tag; null for a node of another kind. The
    // record never changes for the node's life, so its kind is found once.
    GroupData* AsGroup() const { return group_; }
    TagData* AsTag() const { return tag_; }

    // A group node's loop number as its name gives it (GroupName.h); 0 for
    // other nodes. Read under the tree mutex.
    int GetLoop() const { return loop_; }

private:
    friend class SignalTree;

    bool container_;
    std::unique_ptr<wxStringClientData> payload_;
    TreeNode* parent_;
    GroupData* group_;
    TagData* tag_;
    int loop_;
    std::vector<std::unique_ptr<TreeNode>> children_;
};
