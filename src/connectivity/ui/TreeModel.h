#pragma once

#include "connectivity/SignalTree.h"

#include <wx/dataview.h>

#include <memory>
#include <mutex>

// The signal tree as the data-view control sees it: an item is the address
// of its tree node, the empty item is the control's invisible top, whose one
// child is the server node. The structure lives in a SignalTree (no window
// needed), which this model shares with its owner; every change made through
// either reaches the view. Values are the subclass's business.
class TreeModel : public wxDataViewModel, private SignalTreeObserver
{
public:
    explicit TreeModel(std::shared_ptr<SignalTree> tree);

    SignalTree& GetTree() const { return *tree_; }
    const std::shared_ptr<SignalTree>& GetSharedTree() const { return tree_; }
    std::mutex& GetTreeMutex() const { return tree_->GetTreeMutex(); }

    static TreeNode* NodeOf(const wxDataViewItem& item) { return static_cast<TreeNode*>(item.GetID()); }
    static wxDataViewItem ItemOf(TreeNode* node) { return wxDataViewItem(node); }

    wxStringClientData* GetItemData(const wxDataViewItem& item) const;
    wxDataViewItem GetRootItem() const;
    bool HasChildren(const wxDataViewItem& item) const;

    // See SignalTree: the empty item when the parent is no container.
    wxDataViewItem AddContainer(const wxDataViewItem& parent, std::unique_ptr<wxStringClientData> payload);
    wxDataViewItem AddLeaf(const wxDataViewItem& parent, std::unique_ptr<wxStringClientData> payload);
    wxDataViewItem InsertContainer(const wxDataViewItem& parent, const wxDataViewItem& sibling,
                                   std::unique_ptr<wxStringClientData> payload);
    wxDataViewItem PrependContainer(const wxDataViewItem& parent, std::unique_ptr<wxStringClientData> payload);
    void Delete(const wxDataViewItem& item);
    void Clear();

    bool IsEnabled(const wxDataViewItem& item, unsigned int column) const override;
    wxDataViewItem GetParent(const wxDataViewItem& item) const override;
    bool IsContainer(const wxDataViewItem& item) const override;
    unsigned int GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const override;

protected:
    ~TreeModel() override;

private:
    void NodeAdded(TreeNode* parent, TreeNode* node) override;
    void NodeDeleted(TreeNode* parent, TreeNode* node) override;
    void NodeChanged(TreeNode* node) override;
    void Cleared() override;

    // The control's top is the empty item, so the server node's parent is
    // reported as that.
    wxDataViewItem ParentItemOf(TreeNode* parent) const;

    std::shared_ptr<SignalTree> tree_;
};
