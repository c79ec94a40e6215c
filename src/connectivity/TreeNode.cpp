#include "connectivity/TreeNode.h"

#include "core/GroupData.h"
#include "core/TagData.h"

TreeNode::TreeNode(bool container, std::unique_ptr<wxStringClientData> payload, TreeNode* parent)
    : container_(container), payload_(std::move(payload)), parent_(parent)
{
}

TreeNode::~TreeNode()
{
    children_.clear();
    payload_.reset();
}

GroupData* TreeNode::AsGroup() const
{
    return dynamic_cast<GroupData*>(payload_.get());
}

TagData* TreeNode::AsTag() const
{
    return dynamic_cast<TagData*>(payload_.get());
}
