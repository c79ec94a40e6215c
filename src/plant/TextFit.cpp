#include "plant/TextFit.h"

ItemBox FitBoxToText(const ItemBox& box, int neededWidth, int neededHeight, bool shrink)
{
    const bool grows = neededWidth > box.width || neededHeight > box.height;
    const bool shrinks = shrink && (neededWidth < box.width || neededHeight < box.height);
    if (!grows && !shrinks)
        return box;
    // The horizontal centre stays; integer division as the layout has always done.
    return ItemBox{box.x + (box.width - neededWidth) / 2, box.y, neededWidth, neededHeight};
}
