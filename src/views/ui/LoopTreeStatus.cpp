// Images and label colours of the project tree's loop items.
#include "views/ui/LoopTreeStatus.h"

#include "controller/ControllerMPC.h"

namespace {

wxColour ToColour(const LabelColour& colour)
{
    return wxColour(colour.red, colour.green, colour.blue);
}

// The mode a loop item shows while its groups have no server: none a loop reports.
constexpr int modeNotKnown = -1;

} // namespace

void RefreshLoopItem(wxTreeCtrl& tree, const wxTreeItemId& item, LoopItemShown& shown, const ControllerMPC& loop,
                     bool linkDown)
{
    const int mode = linkDown ? modeNotKnown : loop.GetControlMode();
    const int status = ShownLoopStatus(loop.GetLoopStatus(), loop.GetBadInput(),
                                       loop.IsCommunicationLost() || linkDown, loop.GetMoveHold());
    const LoopItemChange change = UpdateLoopItem(shown, mode, status);
    if (change.image)
        tree.SetItemImage(item, mode == modeNotKnown ? treeImageLedOff : LoopItemImage(mode), wxTreeItemIcon_Normal);
    if (change.colour)
        tree.SetItemTextColour(item, ToColour(LoopItemColour(status)));
}

void RefreshUnboundLoopItem(wxTreeCtrl& tree, const wxTreeItemId& item)
{
    tree.SetItemImage(item, treeImageLedOff, wxTreeItemIcon_Normal);
    tree.SetItemTextColour(item, ToColour(unboundItemColour));
}

wxString LoopHoldTextOf(const ControllerMPC& loop, bool serverConfigured)
{
    return LoopHoldText(loop.GetBadInput(), loop.IsCommunicationLost(), loop.GetMoveHold(), serverConfigured);
}
