#pragma once

#include <array>

// The property panel's pages, by position in its notebook (also the index of
// each page's icon).
enum PropertyPageIndex : int
{
    PROPERTY_PAGE_CONTROLLER = 0,
    PROPERTY_PAGE_TRENDING = 1,
    PROPERTY_PAGE_SIMULATOR = 2,
    PROPERTY_PAGE_COUNT = 3,
};

// When each page's apply button ("Deploy", the trending "Apply", the
// simulator "Apply") may be pressed: disabled at first, enabled by the first
// change committed in that page's grid, disabled again only once the page's
// modified marks are cleared. Refilling a grid leaves it alone, so edits made
// for one loop can still be deployed after another loop was shown.
class ApplyButtonStates
{
public:
    bool IsEnabled(PropertyPageIndex page) const { return enabled_[page]; }
    void OnGridChanged(PropertyPageIndex page) { enabled_[page] = true; }
    void OnModifiedCleared(PropertyPageIndex page) { enabled_[page] = false; }

private:
    std::array<bool, PROPERTY_PAGE_COUNT> enabled_{};
};
