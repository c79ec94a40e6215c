#pragma once

#include "OnSteppedTicks.h"
#include "ProjectFrameFixture.h"

#include "../controller/SteppedTicks.h"
#include "app/ui/ApplicationBook.h"
#include "views/ui/PropertyPanel.h"

#include <wx/propgrid/propgrid.h>
#include <wx/treectrl.h>

// The main frame without an initial project, its loops on simulated time, and
// what the routing tests do as a user: activate tree items, commit property
// rows, press the property panel's buttons.
struct FrameRoutingFixture : OnSteppedTicks<ProjectFrameFixture>
{
    wxTreeItemId LoopItem(size_t application, size_t position) const
    {
        wxTreeCtrl* tree = frame->GetProjectTree();
        wxTreeItemIdValue cookie;
        wxTreeItemId item = tree->GetFirstChild(ApplicationAt(application)->GetItemId(), cookie);
        for (size_t i = 0; i < position && item.IsOk(); ++i)
            item = tree->GetNextChild(ApplicationAt(application)->GetItemId(), cookie);
        return item;
    }

    // A double click (or Enter) on a tree item.
    void Activate(const wxTreeItemId& item)
    {
        wxTreeEvent event(wxEVT_TREE_ITEM_ACTIVATED, frame->GetProjectTree(), item);
        frame->GetProjectTree()->GetEventHandler()->ProcessEvent(event);
        Settle();
    }

    wxPropertyGrid* Grid(int page) const { return frame->GetPropertyPanel()->GetGrid(page); }

    // A row changed and committed, as the user does.
    static void Commit(wxPropertyGrid* grid, const wxString& name, const wxVariant& value)
    {
        wxPGProperty* property = grid->GetPropertyByName(name);
        ASSERT_NE(property, nullptr) << name;
        grid->ChangePropertyValue(property, value);
    }

    void PressOnPanel(wxWindowID id)
    {
        wxWindow* button = frame->GetPropertyPanel()->FindWindow(id);
        ASSERT_NE(button, nullptr) << id;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    // The loops' next command tick.
    void CommandTick() { ticks.AdvanceBy(SteppedTicks::Ms(2100)); }

    void Shot(const std::string& name)
    {
        frame->UpdateStatus();
        Settle();
        EXPECT_TRUE(CaptureWholeWindow(frame).SaveFile(ShotPath(name).string(), wxBITMAP_TYPE_PNG));
    }
};
