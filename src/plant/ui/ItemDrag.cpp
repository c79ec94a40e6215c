/*
 * Translates mouse events into positions for a diagram item and leaves the drag state to a
 * DragTracker. A press must come first, since motions are ignored until the tracker is dragging.
 */
#include "plant/ui/ItemDrag.h"

#include <wx/event.h>
#include <wx/window.h>

wxPoint ItemDrag::MouseInParent(wxWindow& item, wxWindow& source, const wxMouseEvent& event)
{
    // Through the screen: the item's own coordinates move with it.
    return item.GetParent()->ScreenToClient(source.ClientToScreen(event.GetPosition()));
}

void ItemDrag::Press(wxWindow& item, wxWindow& source, const wxMouseEvent& event)
{
    if (item.GetParent() == nullptr)
        return;
    const wxPoint position = item.GetPosition();
    // With the item at (100, 50) and the mouse at (110, 55) in the parent, the grab point is (10,
    // 5).
    const wxPoint grab = MouseInParent(item, source, event) - position;
    tracker_.Begin({position.x, position.y}, {grab.x, grab.y});
    if (!item.HasCapture())
        item.CaptureMouse();
}

void ItemDrag::Motion(wxWindow& item, wxWindow& source, const wxMouseEvent& event)
{
    if (!tracker_.IsDragging() || item.GetParent() == nullptr)
        return;
    const wxPoint mouse = MouseInParent(item, source, event);
    const DragTracker::Point to = tracker_.Follow({mouse.x, mouse.y});
    item.Move(to.x, to.y);
}

bool ItemDrag::Release(wxWindow& item)
{
    // Releasing a capture the item does not hold is an error in wxWidgets, and the capture may
    // already be lost.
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
