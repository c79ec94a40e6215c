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
    // `grab` is where the item was grabbed, relative to the item.
    void Press(wxWindow& item, const wxPoint& grab);
    // `source` is the window the motion event came from (the item or one of
    // its children).
    void Motion(wxWindow& item, wxWindow& source, const wxMouseEvent& event);
    // True when the item was dragged; the mouse is released either way.
    bool Release(wxWindow& item);
    void CaptureLost() { tracker_.Cancel(); }

    bool IsDragging() const { return tracker_.IsDragging(); }

private:
    DragTracker tracker_;
};
