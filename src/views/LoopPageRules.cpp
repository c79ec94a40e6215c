// The loop page's own rules: the learning-model choices that follow its
// channel switches, and the order of its output limits.
#include "views/LoopPageRules.h"

#include "controller/LoopTypes.h"
#include "controller/TuningRanges.h"

#include <wx/translation.h>

#include <algorithm>

// Rebuilds the list of learning models from the channel switches and checks an edited output limit
// against its counterpart; both functions work on their arguments alone and keep no state.
LearningModelList BuildLearningModelList(const std::array<bool, 5>& extEnabled, int selectedKind)
{
    LearningModelList list;
    list.entries.emplace_back(_("PV"), 0);
    for (int kind = 1; kind <= 5; ++kind)
        if (extEnabled[static_cast<std::size_t>(kind - 1)])
            list.entries.emplace_back(ModelKindName(kind), kind);
    const bool offered = std::any_of(list.entries.begin(), list.entries.end(),
                                     [&](const auto& entry) { return entry.second == selectedKind; });
    // With Ext2 off and selectedKind 2, the selection falls back to 0 (PV) and selectionChanged is
    // set. Kind 0 is in the list from the start, so it never counts as a change.
    list.selected = offered ? selectedKind : 0;
    list.selectionChanged = !offered;
    return list;
}

wxString OutputLimitRefusal(const wxString& row, double value, double otherRow)
{
    // The edited value goes first here and second for the minimum row, so both checks pass the
    // maximum before the minimum.
    if (row == "cvopmax" && !OutputLimitsOrdered(value, otherRow))
        return wxString::Format(_("'CV Max Internal' must be above 'CV Min Internal' (%g)."), otherRow);
    if (row == "cvopmin" && !OutputLimitsOrdered(otherRow, value))
        return wxString::Format(_("'CV Min Internal' must be below 'CV Max Internal' (%g)."), otherRow);
    return {};
}
