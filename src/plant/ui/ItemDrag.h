#pragma once

#include "plant/DragTracker.h"

#include <wx/gdicmn.h>

class wxMouseEvent;
class wxWindow;

// Moves a diagram item with the mouse: the press captures the mouse, every
// motion places the item under it (keeping the grab point), the release
// tells whether it was a drag; a click puts the item back where it was.
class ItemDrag
{
public:
    // The press on the item or one of its children (`source`). The grab
    // point is taken in the parent's coordinates, so the point grabbed stays
    // exactly under the mouse whatever the item's border or the child.
    void Press(wxWindow& item, wxWindow& source, const wxMouseEvent& event);
    // `source` is the window the motion event came from (the item or one of
    // its children).
    void Motion(wxWindow& item, wxWindow& source, const wxMouseEvent& event);
    // True when the item was dragged; the mouse is released either way.
    bool Release(wxWindow& item);
    void CaptureLost() { tracker_.Cancel(); }

    bool IsDragging() const { return tracker_.IsDragging(); }

private:
    static wxPoint MouseInParent(wxWindow& item, wxWindow& source, const wxMouseEvent& event);

    DragTracker tracker_;
};
