#pragma once

#include "../controller/FakeLoopHost.h"
#include "controller/ControllerMPC.h"
#include "plant/PlantHost.h"

#include <string>
#include <vector>

// The application around a diagram in tests: the loops get a real value
// store and simulated time (the controller tests' host), and what the
// diagram asks of the main frame and the trending book is recorded.
class PlantTestHost final : public PlantHost
{
public:
    Filter* GetFilter() override { return loops.GetFilter(); }
    bool SetTagValue(const wxAny& value, int loop, const wxString& role) override
    {
        return loops.SetTagValue(value, loop, role);
    }
    Prompter& GetPrompter() override { return loops.GetPrompter(); }
    TickSource& GetLoopTicks() override { return ticks; }

    ControllerMPC* GetSelectedController() override { return selected; }
    bool SelectController(Controller* controller) override
    {
        selections.push_back(controller);
        return controller != nullptr;
    }
    bool RemoveLoopItem(Controller* controller) override
    {
        calls.push_back("remove item " + Title(controller));
        return true;
    }
    bool UpdateLoopItemText(Controller* controller) override
    {
        calls.push_back("item text " + Title(controller));
        return true;
    }
    void AddLoopPage(const wxString& label, ControllerMPC*) override { calls.push_back("add page " + label.utf8_string()); }
    void DeleteLoopPage(const wxString& label) override { calls.push_back("delete page " + label.utf8_string()); }
    void RenameLoopPage(const wxString& oldLabel, const wxString& newLabel) override
    {
        calls.push_back("rename page " + oldLabel.utf8_string() + " to " + newLabel.utf8_string());
    }

    // Feeds one input of a loop into the value store, as the signal tree does.
    void Feed(int loop, const wxString& role, const wxAny& value, const wxString& units = wxString())
    {
        loops.Feed(loop, role, value, units);
    }

    SteppedTicks ticks;
    FakeLoopHost loops{ticks};
    ControllerMPC* selected = nullptr;
    std::vector<Controller*> selections;
    std::vector<std::string> calls;

private:
    static std::string Title(const Controller* controller)
    {
        return controller ? controller->GetTitle(true).utf8_string() : std::string("(none)");
    }
};
