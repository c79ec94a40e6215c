#pragma once

// A diagram in a shown frame for the GUI tests, with its context menus
// recorded instead of popped up and the desktop's file choosers answered by
// the test.

#include "../widgets/WindowShots.h"
#include "../plot/TrendGuiSupport.h"

#include "PlantTestHost.h"
#include "core/ModifiedEvent.h"
#include "plant/ui/DiagramEvents.h"
#include "plant/ui/DraggableItems.h"
#include "plant/ui/DraggablePanel.h"
#include "plant/ui/PlantPanel.h"
#include "widgets/ArtProvider.h"

#include <deque>

class RecordingPlantPanel : public PlantPanel
{
public:
    using PlantPanel::PlantPanel;

    // The last menu: its labels (separators "-") and whether each is enabled.
    std::vector<wxString> labels;
    std::vector<bool> enabled;
    // Run this entry's command as if it had been chosen; cleared once used.
    wxString choose;
    // What the file choosers answer, in order; none left: cancelled.
    std::deque<wxString> imagesToLoad;
    std::deque<wxString> imagesToSave;
    std::vector<wxString> saveFolders;

    void PresentMenu(wxWindow& owner, wxMenu& menu) override
    {
        labels.clear();
        enabled.clear();
        int chosen = wxID_NONE;
        for (const wxMenuItem* item : menu.GetMenuItems())
        {
            labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
            enabled.push_back(item->IsEnabled());
            if (!choose.empty() && item->GetItemLabelText() == choose)
                chosen = item->GetId();
        }
        choose.clear();
        if (chosen != wxID_NONE)
        {
            wxCommandEvent command(wxEVT_MENU, chosen);
            command.SetEventObject(&owner);
            owner.GetEventHandler()->ProcessEvent(command);
        }
    }

protected:
    wxString ChooseImageToLoad() override { return Next(imagesToLoad); }
    wxString ChooseImageToSave(const wxString& folder) override
    {
        saveFolders.push_back(folder);
        return Next(imagesToSave);
    }

private:
    static wxString Next(std::deque<wxString>& answers)
    {
        if (answers.empty())
            return wxString();
        wxString answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Sends a mouse event of `type` at `position` (the window's own coordinates)
// through the window's handler, as the toolkit would.
inline void SendMouseTo(wxWindow& window, wxEventType type, const wxPoint& position)
{
    wxMouseEvent event(type);
    event.SetPosition(position);
    event.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(event);
}

// Right-clicks a window and runs the entry `choose` of the menu it shows.
inline void ChooseFromMenu(RecordingPlantPanel& diagram, wxWindow& window, const wxString& choose)
{
    diagram.choose = choose;
    SendMouseTo(window, wxEVT_RIGHT_DOWN, wxPoint(2, 2));
}

struct DiagramFixture : testing::Test
{
    DiagramFixture()
    {
        // The program's own pictures (the lamps), as the start-up installs them.
        static const bool artInstalled = [] {
            wxArtProvider::Push(new ArtProvider);
            return true;
        }();
        (void)artInstalled;
        frame->SetClientSize(wxSize(800, 500));
        frame->Bind(ModifiedEventType, [this](wxCommandEvent&) { ++modified; });
        frame->Show();
        Settle();
    }
    ~DiagramFixture() override
    {
        frame->Destroy();
        Settle();
    }

    // Lets queued calls (deferred deletions, script events) run.
    static void RunQueued()
    {
        wxTheApp->ProcessPendingEvents();
        Settle();
    }

    PlantTestHost host;
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Process HMI", wxPoint(20, 20));
    RecordingPlantPanel* diagram = new RecordingPlantPanel(frame, host);
    int modified = 0;
};
