#pragma once

// Helpers of the server chooser's window tests: waiting (bounded) for the
// answers of a search or discovery thread, and finding tree items by label.

#include "PanelTestSupport.h"

#include <wx/treectrl.h>

#include <chrono>
#include <functional>
#include <thread>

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

// The window as the display shows it. GTK paints on its frame clock, so the
// picture waits a few frames for the last change to be drawn; nothing is
// asserted on it.
inline void SaveShot(wxWindow* window, const char* name)
{
    window->Refresh();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < until) {
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    CaptureClient(window).SaveFile(ShotPath(name).string(), wxBITMAP_TYPE_PNG);
}
