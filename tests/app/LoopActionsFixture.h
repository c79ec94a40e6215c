#pragma once

// The property panel with its loop actions over a real diagram of two
// running "QVL" loops (simulated ticks), a real simulator of three loops, and
// a main frame that records what the actions ask of it.

#include "../plant/PlantTestHost.h"
#include "../simulator/SimTestSupport.h"
#include "../widgets/WindowShots.h"
#include "../plot/TrendGuiSupport.h"

#include "app/ui/LoopPropertyActions.h"
#include "app/ui/LoopPropertyHost.h"
#include "controller/ui/LoopPropertyPage.h"
#include "core/ConfigManager.h"
#include "plant/ui/DraggablePanel.h"
#include "plant/ui/PlantPanel.h"
#include "simulator/Simulator.h"
#include "views/ui/PropertyPanel.h"
#include "views/ui/SimPropertyGrid.h"
#include "widgets/ArtProvider.h"

#include <wx/propgrid/propgrid.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <chrono>
#include <memory>

class RecordingFrame final : public LoopPropertyHost
{
public:
    ControllerMPC* GetSelectedLoop() override { return diagramHost.selected; }
    PlantPanel* GetActiveDiagram() override { return active ? diagram : nullptr; }
    bool SetTrendingPageProperty(const wxString& name, const wxVariant&) override
    {
        trendingChanges.push_back(name.utf8_string());
        return true;
    }
    void SetModified(bool modified) override { this->modified = modified; }
    SaveResult SaveProject(wxString& failure) override
    {
        ++saves;
        if (saveResult == SaveResult::WriteFailed)
            failure = "No space left on device";
        return saveResult;
    }

    PlantTestHost diagramHost;
    PlantPanel* diagram = nullptr;
    bool active = true;
    bool modified = false;
    int saves = 0;
    SaveResult saveResult = SaveResult::Saved;
    std::vector<std::string> trendingChanges;
};

struct LoopActionsFixture : WindowFixture
{
    LoopActionsFixture()
    {
        // The toolkit's own messages (a grid refusing a value) go to the test's
        // output: a log window would wait for a click when the program ends.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        static const bool pushed = [] {
            wxArtProvider::Push(new ArtProvider);
            return true;
        }();
        (void)pushed;
        AppContext* context = AppContext::Get();
        context->GetFolders()->AddFolder("Models", "");
        context->GetConfig()->DeleteEntry("AutoSave");
        context->SetSimulatorFactory(
            [this]() { return new Simulator(3, SimulatorOptions{clock, [] { return 0u; }}); },
            [](Simulator* simulator) { delete simulator; });
        simulator = context->GetSimulator(true);

        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        panel = new PropertyPanel(frame, wxID_ANY, true);
        host.diagram = new PlantPanel(frame, host.diagramHost);
        sizer->Add(panel, 0, wxEXPAND);
        sizer->Add(host.diagram, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(800, 600);
        frame->Show();

        first = host.diagram->GetLoopController(host.diagram->CreateLoop("QVL", 1, wxPoint(320, 16))
                                                    ->GetController()->GetIndex());
        second = host.diagram->GetLoopController(host.diagram->CreateLoop("QVL", 2, wxPoint(320, 160))
                                                     ->GetController()->GetIndex());
        first->Start();
        second->Start();
        host.diagramHost.ticks.WaitUntilParked(2);
        BuildSimPropertyGrid(panel->GetGrid(PROPERTY_PAGE_SIMULATOR));
        Select(first);
        actions = std::make_unique<LoopPropertyActions>(*panel, host);
        frame->Layout();
        Settle();
    }
    ~LoopActionsFixture() override
    {
        actions.reset();
        // The loops stop before the ticks they wait on go.
        host.diagram->Clear();
        AppContext::Get()->DeleteSimulator();
    }

    // The selection of a loop item: its page fills the controller grid and
    // the simulator page shows its simulated loop.
    void Select(ControllerMPC* loop)
    {
        host.diagramHost.selected = loop;
        panel->GetGrid(PROPERTY_PAGE_CONTROLLER)->Clear();
        FillPropertyGrid(*loop, panel->GetGrid(PROPERTY_PAGE_CONTROLLER));
        FillLoopProperties(panel->GetGrid(PROPERTY_PAGE_SIMULATOR), simulator, loop->GetIndex());
    }
    // A change committed in a grid, as the user makes it.
    static void Commit(wxPropertyGrid* grid, const wxString& name, const wxVariant& value)
    {
        wxPGProperty* property = grid->GetPropertyByName(name);
        ASSERT_NE(property, nullptr) << name;
        grid->ChangePropertyValue(property, value);
    }
    void Press(wxWindowID id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(panel->FindWindow(id));
        panel->FindWindow(id)->GetEventHandler()->ProcessEvent(event);
    }
    // The loops' next command tick.
    void CommandTick() { host.diagramHost.ticks.AdvanceBy(std::chrono::milliseconds(2100)); }
    wxPropertyGrid* Grid(int page) const { return panel->GetGrid(page); }

    std::shared_ptr<ManualSimClock> clock = std::make_shared<ManualSimClock>();
    SimFolder simulationFolder;
    Simulator* simulator = nullptr;
    RecordingFrame host;
    PropertyPanel* panel = nullptr;
    ControllerMPC* first = nullptr;
    ControllerMPC* second = nullptr;
    std::unique_ptr<LoopPropertyActions> actions;
};
