#include "plant/ui/ItemDrag.h"

#include <wx/event.h>
#include <wx/window.h>

void ItemDrag::Press(wxWindow& item, const wxPoint& grab)
{
    const wxPoint position = item.GetPosition();
    tracker_.Begin({position.x, position.y}, {grab.x, grab.y});
    if (!item.HasCapture())
        item.CaptureMouse();
}

void ItemDrag::Motion(wxWindow& item, wxWindow& source, const wxMouseEvent& event)
{
    if (!tracker_.IsDragging() || item.GetParent() == nullptr)
        return;
    // The mouse in the parent's coordinates, through the screen: the item's
    // own coordinates move with it.
    const wxPoint mouse = item.GetParent()->ScreenToClient(source.ClientToScreen(event.GetPosition()));
    const DragTracker::Point to = tracker_.Follow({mouse.x, mouse.y});
    item.Move(to.x, to.y);
}

bool ItemDrag::Release(wxWindow& item)
{
    if (item.HasCapture())
        item.ReleaseMouse();
    const bool moved = tracker_.End();
    if (!moved)
    {
        const DragTracker::Point start = tracker_.StartPosition();
        item.Move(start.x, start.y);
    }
    return moved;
}
