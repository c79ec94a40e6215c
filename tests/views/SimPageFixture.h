#pragma once

// The property panel with its simulator page built, and a real simulator of
// three loops in a temporary "Simulation" folder whose thread waits for ticks
// that the tests never give.

#include "../simulator/SimTestSupport.h"
#include "../widgets/WindowShots.h"
#include "simulator/Simulator.h"
#include "views/ui/PropertyPanel.h"
#include "views/ui/SimPropertyGrid.h"
#include "widgets/ArtProvider.h"

#include <wx/propgrid/propgrid.h>
#include <wx/log.h>
#include <wx/sizer.h>

#include <memory>

struct SimPageFixture : WindowFixture
{
    SimPageFixture()
    {
        // The toolkit's own messages (a grid refusing a value) go to the test's
        // output: a log window would wait for a click when the program ends.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        static const bool pushed = [] {
            wxArtProvider::Push(new ArtProvider);
            return true;
        }();
        (void)pushed;
        panel = new PropertyPanel(frame, wxID_ANY, true);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(380, 760);
        frame->Show();
        frame->Layout();
        panel->SelectPage(2);
        grid = panel->GetGrid(2);
        BuildSimPropertyGrid(grid);
        Settle();
    }

    // A committed change, as the grid reports it: the row's modified mark set.
    void Commit(const wxString& name, const wxVariant& value)
    {
        grid->ChangePropertyValue(grid->GetPropertyByName(name), value);
    }
    bool Enabled(const wxString& name) const { return grid->GetPropertyByName(name)->IsEnabled(); }

    SimFolder folder;
    std::shared_ptr<ManualSimClock> clock = std::make_shared<ManualSimClock>();
    std::unique_ptr<Simulator> simulator =
        std::make_unique<Simulator>(3, SimulatorOptions{clock, [] { return 0u; }});
    PropertyPanel* panel = nullptr;
    wxPropertyGrid* grid = nullptr;
};
