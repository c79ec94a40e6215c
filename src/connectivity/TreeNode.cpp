/*
 * Builds a signal-tree node around its record and takes it down again, children before record.
 */
#include "connectivity/TreeNode.h"

#include "connectivity/GroupName.h"
#include "core/GroupData.h"
#include "core/TagData.h"

// Members are initialised in declaration order, so payload_ already holds the record when the
// casts and the name parsing use it; the parameter has been moved from by then.
TreeNode::TreeNode(bool container, std::unique_ptr<wxStringClientData> payload, TreeNode* parent)
    : container_(container), payload_(std::move(payload)), parent_(parent),
      group_(dynamic_cast<GroupData*>(payload_.get())), tag_(dynamic_cast<TagData*>(payload_.get())),
      loop_(group_ ? ParseGroupName(group_->GetName()) : 0)
{
}

TreeNode::~TreeNode()
{
    children_.clear();
    payload_.reset();
}
