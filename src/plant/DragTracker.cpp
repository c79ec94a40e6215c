/*
 * Turns mouse positions into item positions between Begin and End, and remembers whether the item
 * ever left the click tolerance.
 */
#include "plant/DragTracker.h"

void DragTracker::Begin(Point itemPosition, Point grabOffset)
{
    start_ = itemPosition;
    grab_ = grabOffset;
    moved_ = false;
    dragging_ = true;
}

DragTracker::Point DragTracker::Follow(Point mouse)
{
    const Point position{mouse.x - grab_.x, mouse.y - grab_.y};
    // Once set it stays set, so dragging back to the start still counts as a drag.
    if (!moved_)
    {
        // Squared distances in 64 bits: no square root, no overflow.
        const long long dx = position.x - start_.x;
        const long long dy = position.y - start_.y;
        moved_ = dx * dx + dy * dy > static_cast<long long>(clickTolerance) * clickTolerance;
    }
    return position;
}

bool DragTracker::End()
{
    dragging_ = false;
    return moved_;
}
