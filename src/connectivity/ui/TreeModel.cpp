/*
 * Adapts a shared SignalTree to the wxWidgets data-view interface. Queries convert an item to its
 * node, ask the tree and convert the result back. Edits are handed to the tree, which reports them
 * through the observer methods at the end, and those notify the attached views.
 */
#include "connectivity/ui/TreeModel.h"

TreeModel::TreeModel(std::shared_ptr<SignalTree> tree) : tree_(std::move(tree))
{
    // Uses the member because the parameter has already been moved from. The tree must not be
    // null.
    tree_->SetObserver(this);
}

TreeModel::~TreeModel()
{
    // The tree is shared and may outlive this model, so it must stop reporting to an object about
    // to vanish.
    tree_->SetObserver(nullptr);
}

wxStringClientData* TreeModel::GetItemData(const wxDataViewItem& item) const
{
    // The empty item has no node, so it is tested before the pointer is followed.
    return item.IsOk() ? NodeOf(item)->GetPayload() : nullptr;
}

wxDataViewItem TreeModel::GetRootItem() const
{
    return ItemOf(tree_->GetRoot());
}

bool TreeModel::HasChildren(const wxDataViewItem& item) const
{
    return item.IsOk() && !NodeOf(item)->GetChildren().empty();
}

wxDataViewItem TreeModel::AddContainer(const wxDataViewItem& parent, std::unique_ptr<wxStringClientData> payload)
{
    // Nothing is announced to the view here; NodeAdded does that, and a second notice would report
    // the same row twice.
    return ItemOf(tree_->AddContainer(NodeOf(parent), std::move(payload)));
}

wxDataViewItem TreeModel::AddLeaf(const wxDataViewItem& parent, std::unique_ptr<wxStringClientData> payload)
{
    return ItemOf(tree_->AddLeaf(NodeOf(parent), std::move(payload)));
}

wxDataViewItem TreeModel::InsertContainer(const wxDataViewItem& parent, const wxDataViewItem& sibling,
                                          std::unique_ptr<wxStringClientData> payload)
{
    return ItemOf(tree_->InsertContainer(NodeOf(parent), NodeOf(sibling), std::move(payload)));
}

wxDataViewItem TreeModel::PrependContainer(const wxDataViewItem& parent, std::unique_ptr<wxStringClientData> payload)
{
    return ItemOf(tree_->PrependContainer(NodeOf(parent), std::move(payload)));
}

void TreeModel::Delete(const wxDataViewItem& item)
{
    tree_->Delete(NodeOf(item));
}

void TreeModel::Clear()
{
    tree_->Clear();
}

bool TreeModel::IsEnabled(const wxDataViewItem&, unsigned int) const
{
    return true;
}

wxDataViewItem TreeModel::GetParent(const wxDataViewItem& item) const
{
    if (!item.IsOk())
        return wxDataViewItem();
    // The server node has no parent node, so its answer is the empty item, the same as for the top
    // itself.
    return ParentItemOf(NodeOf(item)->GetParent());
}

bool TreeModel::IsContainer(const wxDataViewItem& item) const
{
    // The empty item must count as a container, or the control would not ask for its children.
    return !item.IsOk() || NodeOf(item)->IsContainer();
}

unsigned int TreeModel::GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const
{
    // The top reports the server node as its one child; any other item lists its node's direct
    // children in tree order. The returned count must equal the number of items added.
    if (!item.IsOk())
    {
        children.Add(GetRootItem());
        return 1;
    }
    const auto& nodes = NodeOf(item)->GetChildren();
    for (const auto& node : nodes)
        children.Add(ItemOf(node.get()));
    return static_cast<unsigned int>(nodes.size());
}

wxDataViewItem TreeModel::ParentItemOf(TreeNode* parent) const
{
    return parent ? ItemOf(parent) : wxDataViewItem();
}

void TreeModel::NodeAdded(TreeNode* parent, TreeNode* node)
{
    ItemAdded(ParentItemOf(parent), ItemOf(node));
}

void TreeModel::NodeDeleted(TreeNode* parent, TreeNode* node)
{
    ItemDeleted(ParentItemOf(parent), ItemOf(node));
}

void TreeModel::NodeChanged(TreeNode* node)
{
    ItemChanged(ItemOf(node));
}

void TreeModel::Cleared()
{
    // The qualified name is essential: a plain Cleared() would call this method again without end.
    wxDataViewModel::Cleared();
}
