/*
 * Keeps the diagram's loops, signal boxes and texts as child windows and answers questions about
 * them by walking those children, so there is no separate list to keep in step. Items report
 * moves, changes and delete requests by events; the panel then adjusts its scrollable area and
 * raises a modified event. Deletions are put off until the item's own handler has returned. Loop
 * pages and tree items belong to the host, which is told whenever a loop is renumbered, started
 * late or deleted.
 */
#include "plant/ui/PlantPanel.h"

#include "controller/ControllerMPC.h"
#include "core/ModifiedEvent.h"
#include "plant/DiagramLoopHost.h"
#include "plant/LoopNumbers.h"
#include "plant/PlantHost.h"
#include "plant/ui/DiagramEvents.h"
#include "plant/ui/DraggableItems.h"
#include "plant/ui/DraggablePanel.h"

#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/weakref.h>

namespace
{

const wxColour lightGrey(192, 192, 192);
constexpr int refreshPeriodMs = 1000;

} // namespace

PlantPanel::PlantPanel(wxWindow* parent, PlantHost& host, wxWindowID id, const wxPoint& position, const wxSize& size,
                       long style)
    : wxScrolledWindow(parent, id, position, size, style, "panel"),
      host_(host),
      backgroundColour_(lightGrey),
      timer_(this)
{
    SetDoubleBuffered(true);
    const int step = FromDIP(16);
    SetScrollRate(step, step);
    newBlockPosition_ = FromDIP(wxPoint(8, 8));

    Bind(wxEVT_RIGHT_DOWN, &PlantPanel::OnContextMenu, this);
    Bind(wxEVT_BUTTON, &PlantPanel::OnSelectBlock, this);
    Bind(DraggableDeleteEventType, &PlantPanel::OnDeleteRequest, this);
    Bind(DraggableLayoutEventType, &PlantPanel::OnItemMovedOrChanged, this);
    Bind(DraggableChangeEventType, &PlantPanel::OnItemMovedOrChanged, this);
    // Script requests arrive as thread events and are therefore handled in the GUI thread, where
    // the blocks may be walked without locking.
    Bind(wxEVT_THREAD, &PlantPanel::RunLoopScript, this);
    Bind(wxEVT_TIMER, &PlantPanel::OnTimer, this);
    BindEditingCommands();
    timer_.Start(refreshPeriodMs);
}

PlantPanel::~PlantPanel()
{
    // No refresh on a half-destroyed diagram; the loops stop while the panel
    // that receives their events is still whole.
    timer_.Stop();
    DestroyChildren();
    wxLogDebug("Destructor PlantPanel");
}

// ---- Registry ----

std::vector<DraggablePanel*> PlantPanel::Blocks() const
{
    return Items<DraggablePanel>();
}

// Collects the children of one type in child order. Items already on their way to destruction are
// left out, so a loop being deleted is no longer found, counted or refreshed.
template <class Item>
std::vector<Item*> PlantPanel::Items() const
{
    std::vector<Item*> items;
    for (wxWindow* child : GetChildren())
    {
        auto* item = dynamic_cast<Item*>(child);
        if (item == nullptr || child->IsBeingDeleted())
            continue;
        // Only types derived from DraggableBase have IsDeleting(), so the test is compiled for
        // those alone.
        if constexpr (std::is_base_of_v<DraggableBase, Item>)
            if (item->IsDeleting())
                continue;
        items.push_back(item);
    }
    return items;
}

// The template's body is visible only in this source file, so each type that another source file
// asks for needs an instantiation here.
template std::vector<DraggableSignal*> PlantPanel::Items<DraggableSignal>() const;
template std::vector<DraggableText*> PlantPanel::Items<DraggableText>() const;

DraggablePanel* PlantPanel::CreateLoop(const wxString& type, int number, const wxPoint& position)
{
    std::unique_ptr<DiagramLoopHost> loopHost;
    Controller* controller = nullptr;
    if (type == qvlLoopType)
    {
        // Serials start at 1 and are not reused within a panel. A script event queued for a
        // deleted loop 3 therefore cannot run the script of a new loop 3.
        loopHost = std::make_unique<DiagramLoopHost>(host_, *this, ++lastSerial_, number);
        controller = new ControllerMPC(number, loopHost.get(), wxString(), host_.GetLoopTicks());
    }
    else
        controller = new ControllerGeneric(type, number, wxString());
    // Moving the unique_ptr does not move the host object, so the pointer given to the controller
    // above stays valid.
    auto* block = new DraggablePanel(this, wxID_ANY, controller, position, std::move(loopHost));
    UpdateVirtualSize();
    return block;
}

void PlantPanel::DeleteBlock(wxWindow* window)
{
    auto* block = dynamic_cast<DraggablePanel*>(window);
    // A null window also ends here, which is what a deferred request passes when its block is
    // already gone.
    if (block == nullptr)
        return;
    Controller* controller = block->GetController();
    if (controller->GetType() == qvlLoopType)
    {
        if (!block->IsHeldBack())
            host_.DeleteLoopPage(LoopPageLabel(controller->GetIndex()));
        // The page and the tree item go while the controller still exists; the block, which owns
        // it, is destroyed afterwards.
        host_.RemoveLoopItem(controller);
    }
    // Destroy() deletes a child window at once, so the area to repaint must be read before it.
    const wxRect area = block->GetRect();
    block->Destroy();
    UpdateVirtualSize();
    RefreshRect(area, true);
    NotifyModified();
}

void PlantPanel::CollectLoopNumbers(const wxString& type, std::set<int>& numbers) const
{
    for (const DraggablePanel* block : Blocks())
        if (type.empty() || block->GetController()->GetType() == type)
            numbers.insert(block->GetController()->GetIndex());
}

int PlantPanel::NextFreeLoopNumber(const wxString& type) const
{
    std::set<int> used;
    CollectLoopNumbers(type, used);
    return SmallestFreeNumber(used);
}

std::size_t PlantPanel::CountLoops(const wxString& type) const
{
    std::vector<Controller*> controllers;
    return ListControllers(controllers, type);
}

// Returns the first match in child order, so if a held-back loop shares the number, the block that
// comes first is the one found.
Controller* PlantPanel::FindController(const wxString& type, int number) const
{
    for (const DraggablePanel* block : Blocks())
    {
        Controller* controller = block->GetController();
        if (controller->GetType() == type && controller->GetIndex() == number)
            return controller;
    }
    return nullptr;
}

ControllerMPC* PlantPanel::GetLoopController(int number) const
{
    return dynamic_cast<ControllerMPC*>(FindController(qvlLoopType, number));
}

std::size_t PlantPanel::ListControllers(std::vector<Controller*>& controllers, const wxString& type) const
{
    controllers.clear();
    for (const DraggablePanel* block : Blocks())
        if (type.empty() || block->GetController()->GetType() == type)
            controllers.push_back(block->GetController());
    return controllers.size();
}

bool PlantPanel::IsHeldBack(const Controller* loop) const
{
    const DraggablePanel* block = BlockOf(loop);
    return block != nullptr && block->IsHeldBack();
}

// Compares addresses without using the controller, so an unknown pointer simply yields null.
DraggablePanel* PlantPanel::BlockOf(const Controller* controller) const
{
    for (DraggablePanel* block : Blocks())
        if (block->GetController() == controller)
            return block;
    return nullptr;
}

bool PlantPanel::SetLoopProperty(const wxString& name, const wxVariant& value)
{
    ControllerMPC* selected = host_.GetSelectedController();
    if (selected == nullptr)
        return false;
    // SetProperty may change both values, and the host knows the page by its old label, so they
    // are saved first. Renumbering loop 3 to 5 renames the page of 3 to that of 5.
    const int oldNumber = selected->GetIndex();
    const wxString oldDescription = selected->GetDescription();
    DraggablePanel* block = BlockOf(selected);
    if (block == nullptr || !block->SetProperty(name, value))
        return false;
    if (selected->GetType() == qvlLoopType
        && (selected->GetIndex() != oldNumber || selected->GetDescription() != oldDescription))
    {
        // A held-back loop has no page: the page of its old label is the
        // running loop's.
        if (selected->GetIndex() != oldNumber && !block->IsHeldBack())
            host_.RenameLoopPage(LoopPageLabel(oldNumber), LoopPageLabel(selected->GetIndex()));
        host_.UpdateLoopItemText(selected);
    }
    // The edit may just have given a held-back loop a free number. This comes after the renaming
    // step, which must still see the loop as held back and leave the other loop's page alone.
    if (StartIfNumberIsFree(*block))
    {
        // It runs now: a page of its own, and its item no longer marked.
        host_.AddLoopPage(LoopPageLabel(selected->GetIndex()), selected);
        host_.UpdateLoopItemText(selected);
    }
    return true;
}

bool PlantPanel::StartIfNumberIsFree(DraggablePanel& block)
{
    if (!block.IsHeldBack())
        return false;
    const int number = block.GetController()->GetIndex();
    if (number < 1)
        return false;
    // Only running loops block a number. If two held-back loops both carry 4 and no other loop
    // does, the first one checked starts and the second then stays back.
    for (const DraggablePanel* other : Blocks())
        if (other != &block && !other->IsHeldBack() && other->IsQvl() && other->GetController()->GetIndex() == number)
            return false;
    block.SetHeldBack(false);
    // A Deploy can free its number: it starts on the set just deployed,
    // not on the one it was loaded with.
    if (auto* loop = dynamic_cast<ControllerMPC*>(block.GetController()))
        loop->TakeEditedTuningBeforeStart();
    block.GetController()->Start();
    return true;
}

bool PlantPanel::ValidateLoopProperty(const wxString& name, const wxVariant& value) const
{
    if (name != "controllerindex")
        return true;
    long number = 0;
    // Only duplicates are refused here; a value that does not convert to a number passes.
    if (!value.Convert(&number))
        return true;
    // Re-entering the edited loop's own number is no change and is accepted.
    const ControllerMPC* selected = host_.GetSelectedController();
    for (const DraggablePanel* block : Blocks())
    {
        const Controller* controller = block->GetController();
        // Held-back loops count too. With loops 1 and 2 and loop 2 selected, 1 is refused while 2
        // and 3 are accepted.
        if (controller != selected && block->IsQvl() && controller->GetIndex() == number)
            return false;
    }
    return true;
}

void PlantPanel::Update()
{
    if (ControllerMPC* selected = host_.GetSelectedController())
        selected->Command(CommandNewTuning, 0); // the NewTuning request
}

void PlantPanel::Clear()
{
    DestroyChildren();
    UpdateVirtualSize();
}

// ---- Geometry and notifications ----

wxPoint PlantPanel::DiagramPosition(const wxWindow& item) const
{
    // With the view scrolled down by 32 pixels, an item at window y 10 has diagram y 42.
    return CalcUnscrolledPosition(item.GetPosition());
}

void PlantPanel::UpdateVirtualSize()
{
    if (holdVirtualSize_)
        return;
    // The area starts at the parent's client size and only grows. With a parent of 800 x 600, an
    // item at (780, 100) sized 120 x 80 makes it 900 x 600.
    wxSize size = GetParent() != nullptr ? GetParent()->GetClientSize() : GetClientSize();
    if (background_.IsOk())
        size.IncTo(background_.GetSize());
    for (wxWindow* child : GetChildren())
    {
        const auto* item = dynamic_cast<const DraggableBase*>(child);
        if (child->IsBeingDeleted() || (item != nullptr && item->IsDeleting()))
            continue;
        const wxPoint position = DiagramPosition(*child);
        const wxSize extent = child->GetSize();
        size.IncTo(wxSize(position.x + extent.x, position.y + extent.y));
    }
    SetVirtualSize(size);
}

void PlantPanel::NotifyModified()
{
    wxCommandEvent event(ModifiedEventType, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void PlantPanel::OnItemMovedOrChanged(wxCommandEvent&)
{
    UpdateVirtualSize();
    NotifyModified();
}

void PlantPanel::OnDeleteRequest(wxCommandEvent& event)
{
    wxWindow* window = FindWindow(event.GetId());
    // FindWindow also tests the panel itself, which must not be taken for a block to delete.
    if (window == nullptr || window == this)
        return;
    // Held weakly: whatever happens before the call runs, a destroyed block
    // is never touched.
    wxWeakRef<wxWindow> block(window);
    // The request comes from the block's own event handling, so the block may only be destroyed
    // after that has unwound.
    CallAfter([this, block] { DeleteBlock(block.get()); });
}

void PlantPanel::DestroyLater(wxWindow* item)
{
    wxWeakRef<wxWindow> target(item);
    CallAfter([this, target] {
        if (wxWindow* window = target.get())
            window->Destroy();
        UpdateVirtualSize();
    });
}

void PlantPanel::OnSelectBlock(wxCommandEvent& event)
{
    auto* block = dynamic_cast<DraggablePanel*>(FindWindow(event.GetId()));
    // For a block without a model-predictive controller the cast gives null, and the host receives
    // that null.
    if (block != nullptr)
        host_.SelectController(dynamic_cast<ControllerMPC*>(block->GetController()));
}

void PlantPanel::PresentMenu(wxWindow& owner, wxMenu& menu)
{
    owner.PopupMenu(&menu);
}

void ShowItemMenu(wxWindow& item, wxMenu& menu)
{
    if (auto* diagram = dynamic_cast<PlantPanel*>(item.GetParent()))
        diagram->PresentMenu(item, menu);
    else
        item.PopupMenu(&menu);
}

// ---- Picture ----

void PlantPanel::SetBackgroundBitmap(const wxBitmap& bitmap, bool notify)
{
    background_ = bitmap;
    backgroundColour_ = lightGrey;
    if (background_.IsOk())
    {
        wxMemoryDC dc;
        // The bitmap is only read here; selecting it as a source avoids an unneeded private copy
        // of its shared data.
        dc.SelectObjectAsSource(background_);
        // The top left pixel supplies the fill colour, so the area around the picture continues
        // its corner; without a picture it stays light grey.
        dc.GetPixel(0, 0, &backgroundColour_);
    }
    UpdateVirtualSize();
    Refresh(true);
    if (notify)
        NotifyModified();
}

void PlantPanel::OnDraw(wxDC& dc)
{
    dc.SetBackground(wxBrush(backgroundColour_));
    dc.Clear();
    // The scrolled window has already shifted the DC's origin, so (0, 0) is the diagram's corner
    // at any scroll position.
    if (background_.IsOk())
        dc.DrawBitmap(background_, 0, 0, false);
}
