#pragma once

// The tag browser on the test display. Its answers come from the
// connection's own thread (real servers), so the test waits for them,
// bounded, handling the queued answers meanwhile.

#include "PanelTestSupport.h"

#include "connectivity/ui/NewTag.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/textctrl.h>

#include <chrono>
#include <thread>

inline void AwaitAnswers(NewTag& dialog)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (dialog.IsBusy() && std::chrono::steady_clock::now() < until) {
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(dialog.IsBusy()) << "the connection did not answer";
    Settle();
}


// The browser shown on the test display; its answers come from the
// connection's own thread, so the test waits for them, bounded.
class ShownBrowser
{
public:
    explicit ShownBrowser(const ServerData& server) : dialog(new NewTag(nullptr, wxID_ANY, server, true))
    {
        dialog->SetClientSize(dialog->FromDIP(wxSize(760, 640)));
        dialog->Show();
        Answered();
    }
    ~ShownBrowser()
    {
        dialog->Destroy();
        Settle();
    }

    void Answered() const { AwaitAnswers(*dialog); }
    static std::vector<wxString> Children(const wxTreeCtrl& tree, const wxTreeItemId& item)
    {
        std::vector<wxString> labels;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
             child = tree.GetNextChild(item, cookie))
            labels.push_back(tree.GetItemText(child));
        return labels;
    }
    static wxTreeItemId Child(const wxTreeCtrl& tree, const wxTreeItemId& item, const wxString& label)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
             child = tree.GetNextChild(item, cookie))
            if (tree.GetItemText(child) == label)
                return child;
        ADD_FAILURE() << "no item " << label;
        return {};
    }
    std::vector<wxString> Branches(const wxTreeItemId& item) const { return Children(*dialog->GetBranchTree(), item); }
    std::vector<wxString> Leaves() const { return Children(*dialog->GetLeafTree(), dialog->GetLeafRoot()); }
    void SelectBranch(const wxTreeItemId& item) const
    {
        dialog->GetBranchTree()->SelectItem(item);
        Answered();
    }
    void SelectLeaf(const wxString& label) const
    {
        dialog->GetLeafTree()->SelectItem(Child(*dialog->GetLeafTree(), dialog->GetLeafRoot(), label));
        Answered();
    }
    void Click(wxWindow* button) const
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Answered();
    }
    wxWindow* Button(const wxString& label) const
    {
        for (wxWindow* child : dialog->GetChildren())
            if (auto* button = dynamic_cast<wxButton*>(child); button && button->GetLabel() == label)
                return button;
        ADD_FAILURE() << "no button " << label;
        return nullptr;
    }
    // Chooses a role and a description for the configured leaf and adds it.
    void AddAs(const wxString& role, const wxString& description) const
    {
        EXPECT_TRUE(dialog->GetRoleChoice()->IsEnabled());
        dialog->GetRoleChoice()->SetStringSelection(role);
        dialog->GetDescription()->SetValue(description);
        Click(Button("Add"));
    }
    NewTag* dialog;
};

