#pragma once

// How a diagram item follows the mouse: where it goes while the left button
// is held, and whether the press was a drag or only a click. A press whose
// item moved by 4 pixels or less is a click: the item goes back to where it
// was and nothing is reported, so a shaky click never marks the project
// modified.
class DragTracker
{
public:
    struct Point
    {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };

    // The press: the item's position in its parent and where it was grabbed,
    // relative to the item.
    void Begin(Point itemPosition, Point grabOffset);
    // The mouse moved to `mouse` (the parent's coordinates): where the item
    // goes now. Marks the drag as moved once the item is more than 4 pixels
    // (Euclidean) from its start.
    Point Follow(Point mouse);
    // The release: true when the item moved (a drag); false for a click,
    // after which the item belongs back at StartPosition.
    bool End();
    // The mouse capture was lost: the drag ends without anything reported.
    void Cancel() { dragging_ = false; }

    bool IsDragging() const { return dragging_; }
    bool HasMoved() const { return moved_; }
    Point StartPosition() const { return start_; }

    static constexpr int clickTolerance = 4;

private:
    Point start_;
    Point grab_;
    bool dragging_ = false;
    bool moved_ = false;
};
