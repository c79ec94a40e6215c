/*
 * Keeps the server node, its groups and their tags as a tree of nodes that own their records, and
 * changes it while other threads may walk it. A change of structure or label is made under the
 * tree mutex, and the observer is called once the mutex is free, so it may call back into the
 * tree. Removed nodes are first moved out of the tree and destroyed after that call. Listing and
 * lookup hand out plain pointers, which are good only until their node is deleted.
 */
#include "connectivity/SignalTree.h"

#include "connectivity/GroupName.h"
#include "core/GroupData.h"
#include "core/TagData.h"

#include <wx/intl.h>

#include <algorithm>

// The server node is a container so that Attach accepts groups below it, and has no parent, which
// is how KindOf tells it from a group.
SignalTree::SignalTree()
    : server_(SERVER_UNCONFIGURED, wxString(), wxString()),
      root_(std::make_unique<TreeNode>(true, std::make_unique<wxStringClientData>(_("New server")), nullptr))
{
}

// The nodes go before the server record; a group whose worker still ran is
// stopped by its own destructor, with no lock of the tree held.
SignalTree::~SignalTree()
{
    root_.reset();
}

void SignalTree::SetServer(const ServerData& server)
{
    {
        std::lock_guard lock(mutex_);
        server_ = server;
        root_->payload_->SetData(server.name);
    }
    NotifyChanged(root_.get());
}

// All four public calls that add a node end here. The node is allocated before the lock is taken,
// so loop threads wait only for the insertion itself.
TreeNode* SignalTree::Attach(TreeNode* parent, bool container, std::unique_ptr<wxStringClientData> payload,
                             Place place, TreeNode* sibling)
{
    if (!parent || !parent->IsContainer() || !payload)
        return nullptr;
    auto node = std::make_unique<TreeNode>(container, std::move(payload), parent);
    // Kept because the move below empties `node`. The address stays good when the vector grows:
    // that moves the owning pointers, not the nodes.
    TreeNode* added = node.get();
    {
        std::lock_guard lock(mutex_);
        auto& children = parent->children_;
        auto at = children.end();
        if (place == Place::First)
            at = children.begin();
        else if (place == Place::After)
        {
            // With children A and B, sibling A gives A, new, B. A null sibling matches no child
            // and so appends; a node that must come first needs Place::First.
            const auto found = std::find_if(children.begin(), children.end(),
                                            [sibling](const auto& child) { return child.get() == sibling; });
            if (found != children.end())
                at = std::next(found);
        }
        children.insert(at, std::move(node));
    }
    if (observer_)
        observer_->NodeAdded(parent, added);
    return added;
}

TreeNode* SignalTree::AddContainer(TreeNode* parent, std::unique_ptr<wxStringClientData> payload)
{
    return Attach(parent, true, std::move(payload), Place::Last, nullptr);
}

TreeNode* SignalTree::AddLeaf(TreeNode* parent, std::unique_ptr<wxStringClientData> payload)
{
    return Attach(parent, false, std::move(payload), Place::Last, nullptr);
}

TreeNode* SignalTree::InsertContainer(TreeNode* parent, TreeNode* sibling, std::unique_ptr<wxStringClientData> payload)
{
    return Attach(parent, true, std::move(payload), Place::After, sibling);
}

TreeNode* SignalTree::PrependContainer(TreeNode* parent, std::unique_ptr<wxStringClientData> payload)
{
    return Attach(parent, true, std::move(payload), Place::First, nullptr);
}

void SignalTree::Delete(TreeNode* node)
{
    if (!node || node == root_.get() || !node->parent_)
        return;
    TreeNode* parent = node->parent_;
    // Declared outside the locked block so that the node survives the observer's call and is
    // destroyed with the mutex free; destroying a group may have to stop its worker.
    std::unique_ptr<TreeNode> unlinked;
    {
        std::lock_guard lock(mutex_);
        auto& children = parent->children_;
        const auto found =
            std::find_if(children.begin(), children.end(), [node](const auto& child) { return child.get() == node; });
        if (found == children.end())
            return;
        unlinked = std::move(*found);
        children.erase(found);
    }
    if (observer_)
        observer_->NodeDeleted(parent, unlinked.get());
}

void SignalTree::Clear()
{
    std::vector<std::unique_ptr<TreeNode>> unlinked;
    {
        std::lock_guard lock(mutex_);
        // The swap empties the server node in one short step under the lock. The old groups are
        // destroyed when the function returns, after the observer was told.
        unlinked.swap(root_->children_);
    }
    if (observer_)
        observer_->Cleared();
}

void SignalTree::SetLabel(TreeNode* node, const wxString& label)
{
    if (!node)
        return;
    // Parsed before the lock is taken: loop threads wait for it.
    const int loop = node->AsGroup() ? ParseGroupName(label) : 0;
    {
        // Name and loop number change under one lock, so a loop thread cannot meet a group with
        // its new name and its old number. Nodes that are not groups get 0.
        std::lock_guard lock(mutex_);
        node->payload_->SetData(label);
        node->loop_ = loop;
    }
    NotifyChanged(node);
}

void SignalTree::NotifyChanged(TreeNode* node)
{
    if (observer_ && node)
        observer_->NodeChanged(node);
}

std::vector<SignalGroupRef> SignalTree::ListGroups() const
{
    std::lock_guard lock(mutex_);
    std::vector<SignalGroupRef> groups;
    for (const auto& groupNode : root_->children_)
    {
        // A child of the server node without a group record is skipped together with whatever is
        // below it.
        GroupData* group = groupNode->AsGroup();
        if (!group)
            continue;
        SignalGroupRef& ref = groups.emplace_back();
        ref.node = groupNode.get();
        ref.group = group;
        for (const auto& tagNode : groupNode->children_)
        {
            if (TagData* tag = tagNode->AsTag())
                ref.tags.push_back({tagNode.get(), tag});
        }
    }
    return groups;
}

// Compares addresses and never looks into `payload`, so a caller may ask about a record that might
// already be gone.
TreeNode* SignalTree::FindNode(const wxClientData* payload) const
{
    if (!payload)
        return nullptr;
    std::lock_guard lock(mutex_);
    if (root_->GetPayload() == payload)
        return root_.get();
    for (const auto& groupNode : root_->children_)
    {
        if (groupNode->GetPayload() == payload)
            return groupNode.get();
        for (const auto& tagNode : groupNode->children_)
        {
            if (tagNode->GetPayload() == payload)
                return tagNode.get();
        }
    }
    return nullptr;
}

wxString SignalTree::GetServerLabel() const
{
    std::lock_guard lock(mutex_);
    return root_->GetLabel();
}

std::vector<CsvGroupRef> SignalTree::GetGroups() const
{
    std::vector<CsvGroupRef> refs;
    // The mutex is not taken here because ListGroups takes it, and a std::mutex cannot be locked
    // twice by one thread.
    for (const SignalGroupRef& group : ListGroups())
    {
        CsvGroupRef& ref = refs.emplace_back();
        ref.group = group.group;
        for (const SignalTagRef& tag : group.tags)
            ref.tags.push_back(tag.tag);
    }
    return refs;
}

// Each step locks for itself, so a loop thread can see the tree partly filled in between. The
// observer gets one Cleared and then a NodeAdded for each new node. Content without a server label
// keeps the present one.
void SignalTree::Replace(SignalTreeCsvContent content)
{
    Clear();
    if (content.serverLabel)
        SetLabel(root_.get(), *content.serverLabel);
    for (CsvGroup& group : content.groups)
    {
        // A null group record gives a null node here, and AddLeaf then drops that group's tags.
        TreeNode* groupNode = AddContainer(root_.get(), std::move(group.group));
        for (auto& tag : group.tags)
            AddLeaf(groupNode, std::move(tag));
    }
}

void SignalTree::ForgetReadings()
{
    for (const auto& group : root_->GetChildren())
    {
        for (const auto& child : group->GetChildren())
        {
            if (TagData* tag = child->AsTag())
            {
                // The tag's mutex keeps the three fields consistent for other readers. The tree
                // mutex is not needed, as the structure changes only on the GUI thread.
                std::lock_guard lock(tag->mutex);
                tag->quality = 0;
                tag->count = 0;
                tag->timestamp = wxInvalidDateTime;
            }
        }
        // The rows are told in a second pass, when no tag mutex is held, so an observer may lock a
        // tag to show its values.
        for (const auto& child : group->GetChildren())
            NotifyChanged(child.get());
    }
}
