#pragma once

// A signal tree panel on the test display, its application played by real
// parts: a value store and the simulator on the test's clock.

#include "GroupTestSupport.h"
#include "PanelTestSupport.h"
#include "SignalTreeFixture.h"

#include "connectivity/SignalTree.h"
#include "connectivity/ui/TagTreeModel.h"
#include "connectivity/ui/TreeDataView.h"
#include "core/ModifiedEvent.h"

#include <wx/sizer.h>
#include <wx/toolbar.h>

class OpcPanelTest : public WindowFixture
{
protected:
    InstalledArt art;

    explicit OpcPanelTest(ServerData server = ServerData(SERVER_SIM, "Simulator", ""))
    {
        frame->SetClientSize(960, 640);
        panel = new TestPanel(frame, wxID_ANY, &server, host, WorkerTiming{clock, cycles});
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Bind(ModifiedEventType, [this](wxCommandEvent&) { ++modified; });
        frame->Show();
        Settle();
    }
    // The panel goes before the application it works for: its own
    // disconnect reaches a live value store, and reports still queued for it
    // go with it.
    ~OpcPanelTest() override
    {
        panel->Destroy();
        Settle();
    }

    SignalTree& Tree() const { return panel->GetTree(); }
    static wxDataViewItem Item(TreeNode* node) { return TreeModel::ItemOf(node); }
    wxDataViewItem Root() const { return Item(Tree().GetRoot()); }

    // Tools 4 to 7 as "1" (on) and "0" (off).
    std::string NodeTools() const
    {
        std::string on;
        for (int tool = OPCPanel::ToolNewInputGroup; tool <= OPCPanel::ToolProperties; ++tool)
            on += panel->GetToolBar()->GetToolEnabled(tool) ? '1' : '0';
        return on;
    }
    std::vector<wxString> Labels(TreeNode* group) const
    {
        std::vector<wxString> labels;
        for (const auto& child : group->GetChildren())
            labels.push_back(child->GetLabel());
        return labels;
    }

    InstalledSimulator simulator{2};
    ManualClock clock;
    SteppedCycles cycles{clock};
    TestPanelHost host{clock};
    TestPanel* panel = nullptr;
    int modified = 0;
};

class UnconfiguredPanelTest : public OpcPanelTest
{
protected:
    UnconfiguredPanelTest() : OpcPanelTest(ServerData(SERVER_UNCONFIGURED, "Unconfigured server", "")) {}
};

class DaPanelTest : public OpcPanelTest
{
protected:
    DaPanelTest() : OpcPanelTest(ServerData(SERVER_DA, "Some.Server.1", "")) {}
};

