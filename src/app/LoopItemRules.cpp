/*
 * Holds the placing and labelling rules for loop items and the positions of diagram blocks, as
 * functions without shared state.
 */
#include "app/LoopItemRules.h"

#include "app/NaturalOrder.h"

#include <wx/intl.h>

namespace
{
const wxString checkMark = wxString::FromUTF8("\xE2\x9C\x93 ");
}

std::optional<size_t> LoopItemInsertPosition(const std::vector<wxString>& siblingShortTitles, const wxString& key,
                                             bool heldBack)
{
    for (size_t position = 0; position < siblingShortTitles.size(); ++position)
    {
        const int order = NaturalCompare(key, siblingShortTitles[position]);
        if (heldBack)
        {
            // Equal titles are passed over: held back, "QVL3" among QVL1, QVL3, QVL7 gets position
            // 2.
            if (order < 0)
                return position;
            continue;
        }
        if (order == 0)
            return std::nullopt;
        // "QVL2" among QVL1, QVL3, QVL7 stops here with position 1.
        if (order < 0)
        {
            // The rest are after it, but a duplicate further on must still be refused.
            for (size_t later = position + 1; later < siblingShortTitles.size(); ++later)
                if (NaturalCompare(key, siblingShortTitles[later]) == 0)
                    return std::nullopt;
            return position;
        }
    }
    return siblingShortTitles.size();
}

wxString SelectedLoopLabel(const wxString& title)
{
    return checkMark + title;
}

wxString NotStartedLoopLabel(const wxString& title)
{
    return title + " " + _("(not started)");
}

wxString LoopParameterFileName(int loop)
{
    // Two digits are the minimum width: 7 gives "07", 123 stays "123".
    return wxString::Format("%s%02i.cfg", "Quorvel_ID_", loop);
}

wxPoint NextBlockPosition(const wxPoint& current)
{
    wxPoint next(current.x + 24, current.y + 48);
    // From (8, 8) six steps lead to (152, 296); the next y, 344, exceeds 320, so (152, 8) follows.
    if (next.y > 8 * 40)
    {
        next.x -= 24;
        next.y = 8;
    }
    return next;
}
