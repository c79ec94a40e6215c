#pragma once

#include <wx/string.h>

#include <array>
#include <utility>
#include <vector>

// The loop page's list of learning models after a channel was switched on or
// off: "PV" (kind 0) and each measured disturbance that is on (kinds 1..5).
struct LearningModelList
{
    std::vector<std::pair<wxString, int>> entries; // label, model kind
    int selected = 0;
    // The selection had to change, so the next deploy must hand it over.
    bool selectionChanged = false;
};
LearningModelList BuildLearningModelList(const std::array<bool, 5>& extEnabled, int selectedKind);

// An edit of one of the loop's own output limits ("cvopmax" or "cvopmin") to
// `value`, beside the other row's value: empty when the maximum stays above
// the minimum, otherwise why the page keeps the old value. Any other row
// gives empty.
wxString OutputLimitRefusal(const wxString& row, double value, double otherRow);
