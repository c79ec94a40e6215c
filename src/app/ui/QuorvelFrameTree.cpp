// The project tree: the control, its item activation and stopping the
// applications it holds. Applications and loops are added by the project.
#include "app/ui/QuorvelFrame.h"

#include "app/ui/ApplicationItem.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/treectrl.h>

namespace
{
// Image indexes are part of the tree's contract with the status refresh:
// 0 root and applications, 2 a loop without controller, 4 QVL, 5 PID, 6 manual.
constexpr const char* treeIcons[] = {"wxART_FOLDER",  "ART_WRENCH",   "ART_LED_OFF",   "ART_LED_RED",
                                     "ART_LED_GREEN", "ART_LED_BLUE", "ART_LED_YELLOW"};
}

wxTreeCtrl* QuorvelFrame::BuildProjectTree(wxWindow* parent)
{
    auto* tree = new wxTreeCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTR_HAS_BUTTONS | wxTR_TWIST_BUTTONS | wxTR_NO_LINES | wxTR_LINES_AT_ROOT
                                    | wxTR_HIDE_ROOT | wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_NONE,
                                wxDefaultValidator, "treeCtrl");
    tree->SetDoubleBuffered(true);
    const wxSize iconSize = FromDIP(wxSize(16, 16));
    auto* images = new wxImageList(iconSize.x, iconSize.y);
    for (const char* icon : treeIcons)
        images->Add(wxArtProvider::GetBitmap(icon, wxART_OTHER, iconSize));
    tree->AssignImageList(images);
    tree->AddRoot(_("New project"), 0);
    tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &QuorvelFrame::OnTreeItemActivated, this);
    return tree;
}

void QuorvelFrame::ClearApplications()
{
    const wxTreeItemId root = projectTree_->GetRootItem();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = projectTree_->GetFirstChild(root, cookie); item.IsOk();
         item = projectTree_->GetNextChild(root, cookie))
        if (auto* application = dynamic_cast<ApplicationItem*>(projectTree_->GetItemData(item)))
            application->Clear();
}

void QuorvelFrame::OnTreeItemActivated(wxTreeEvent& event)
{
    projectTree_->SelectItem(event.GetItem());
    // A fresh second from now, and the new item shown at once.
    if (timer_)
        timer_->Start(1000);
    UpdateStatus();
}
