#pragma once

// The size rule of the diagram's signal boxes and texts: an item is as big as
// its text needs, and a resize keeps its horizontal centre and its top edge.
struct ItemBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ItemBox&) const = default;
};

// The item's box after fitting it to `neededWidth` x `neededHeight`. It grows
// when the text needs more room; with `shrink` it also shrinks to the text.
// An unchanged box means nothing to do.
ItemBox FitBoxToText(const ItemBox& box, int neededWidth, int neededHeight, bool shrink);
