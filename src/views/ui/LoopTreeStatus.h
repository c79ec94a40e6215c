#pragma once

#include "views/StatusRules.h"

#include <wx/treectrl.h>

class ControllerMPC;

// The project tree's part of the status refresh, for the frame's pass over
// every loop item: the item's image follows its loop's control mode and its
// label colour the loop's status, each set only when it changed since the
// item last showed it. A loop that holds its output (communication lost, an
// input that reads bad, its moves held) shows as not ready (ShownLoopStatus).
// So does a loop whose groups lost their server (`linkDown`), at once, and its
// image is then the dark lamp: the plant's mode is not known while nothing is
// read. GUI thread; the loop is polled without waiting for its control step.
void RefreshLoopItem(wxTreeCtrl& tree, const wxTreeItemId& item, LoopItemShown& shown, const ControllerMPC& loop,
                     bool linkDown = false);
// An item whose loop is gone: the dark lamp and a light grey label.
void RefreshUnboundLoopItem(wxTreeCtrl& tree, const wxTreeItemId& item);
// Why the loop holds its output now (LoopHoldText over what it last
// published); empty while nothing does.
wxString LoopHoldTextOf(const ControllerMPC& loop, bool serverConfigured = true);
