// The learning-model choices that follow the loop page's channel switches.
#include "views/LoopPageRules.h"

#include "controller/LoopTypes.h"

#include <wx/translation.h>

#include <algorithm>

LearningModelList BuildLearningModelList(const std::array<bool, 5>& extEnabled, int selectedKind)
{
    LearningModelList list;
    list.entries.emplace_back(_("PV"), 0);
    for (int kind = 1; kind <= 5; ++kind)
        if (extEnabled[static_cast<std::size_t>(kind - 1)])
            list.entries.emplace_back(ModelKindName(kind), kind);
    const bool offered = std::any_of(list.entries.begin(), list.entries.end(),
                                     [&](const auto& entry) { return entry.second == selectedKind; });
    list.selected = offered ? selectedKind : 0;
    list.selectionChanged = !offered;
    return list;
}
