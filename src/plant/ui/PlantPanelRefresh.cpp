// What the diagram does on its own: the once-a-second refresh of its items
// and the loops' script runs.
#include "plant/ui/PlantPanel.h"

#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "plant/DiagramLoopHost.h"
#include "plant/LoopNumbers.h"
#include "plant/SignalBoxes.h"
#include "plant/ui/DraggableItems.h"
#include "plant/ui/DraggablePanel.h"

#include <map>

namespace
{

// The loops a script sees, as the diagram holds them now.
class DiagramLoops final : public ScriptLoops
{
public:
    explicit DiagramLoops(const PlantPanel& diagram) : diagram_(diagram)
    {
        std::set<int> numbers;
        diagram_.CollectLoopNumbers(qvlLoopType, numbers);
        count_ = diagram_.CountLoops(qvlLoopType);
        highest_ = numbers.empty() ? 0 : *numbers.rbegin();
    }

    std::size_t CountQvlLoops() const override { return count_; }
    int HighestQvlNumber() const override { return highest_; }
    ControllerMPC* FindQvlLoop(int number) const override { return diagram_.GetLoopController(number); }

private:
    const PlantPanel& diagram_;
    std::size_t count_ = 0;
    int highest_ = 0;
};

} // namespace

void PlantPanel::OnTimer(wxTimerEvent&)
{
    if (timer_.IsRunning())
        RefreshItems();
}

void PlantPanel::RefreshItems()
{
    std::map<int, const ControllerMPC*> loops;
    for (DraggablePanel* block : Blocks())
    {
        const auto* loop = dynamic_cast<const ControllerMPC*>(block->GetController());
        // A loop held back for its taken number does not run: its lamps stay
        // red and the boxes show the loop that runs under that number.
        if (loop == nullptr || !block->IsQvl() || block->IsHeldBack())
            continue;
        // The lamp of the connection is green from the first refresh on.
        // The control lamp is green only while the loop controls: in QVL
        // mode and holding nothing back (communication, inputs, moves).
        const bool controlling = loop->IsQvlControlActive() && !loop->IsCommunicationLost() &&
                                 loop->GetBadInput().empty() && loop->GetMoveHold() == MoveHold::none;
        const DraggablePanel::Learning learning = loop->IsLearningRunning()  ? DraggablePanel::Learning::running
                                                  : loop->IsLearningEnabled() ? DraggablePanel::Learning::waiting
                                                                              : DraggablePanel::Learning::off;
        block->SetLEDs(true, learning, controlling);
        loops[loop->GetIndex()] = loop;
    }
    for (DraggableSignal* box : Items<DraggableSignal>())
    {
        const auto found = loops.find(box->GetLoop());
        wxString text;
        if (found != loops.end())
        {
            const int index = SignalIndexOfBox(box->GetSignal());
            text = SignalBoxText(found->second->GetSignalValue(index), found->second->GetSignalUnits(index));
        }
        if (text != box->GetLabel())
            box->SetLabel(text);
    }
}

void PlantPanel::RunLoopScript(wxThreadEvent& event)
{
    const auto target = event.GetPayload<LoopScriptEvent>();
    for (DraggablePanel* block : Blocks())
    {
        if (block->GetSerial() != target.serial)
            continue;
        auto* loop = dynamic_cast<ControllerMPC*>(block->GetController());
        if (loop != nullptr && loop->GetIndex() == target.number)
            scriptRunner_.Run(AppContext::Get()->GetScripting(), *loop, DiagramLoops(*this), block->GetScriptState());
        // Only now may the loop queue its next event: the periods that passed
        // during the run are dropped, not run one after another.
        block->ScriptEventHandled();
        return;
    }
}
