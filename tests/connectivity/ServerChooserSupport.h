#pragma once

// Helpers of the server chooser's window tests: finding tree items by label
// (the bounded waits for a search or discovery thread are PumpUntil, Settle.h).

#include "PanelTestSupport.h"

#include <wx/treectrl.h>

#include <vector>

// The labels under an item of a tree, in order.
inline std::vector<wxString> ChildLabels(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    std::vector<wxString> labels;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie))
        labels.push_back(tree.GetItemText(child));
    return labels;
}

// The item reached from the root by a path of labels; not ok when missing.
inline wxTreeItemId ItemAt(const wxTreeCtrl& tree, const std::vector<wxString>& path)
{
    wxTreeItemId item = tree.GetRootItem();
    for (const wxString& label : path) {
        wxTreeItemIdValue cookie;
        wxTreeItemId child = tree.GetFirstChild(item, cookie);
        while (child.IsOk() && tree.GetItemText(child) != label)
            child = tree.GetNextChild(item, cookie);
        if (!child.IsOk()) {
            ADD_FAILURE() << "no item " << label;
            return {};
        }
        item = child;
    }
    return item;
}
