#pragma once

#include "views/StatusRules.h"

#include <wx/treebase.h>

class ControllerMPC;

// The client data of a loop's item in the project tree. The loop belongs to
// its diagram block; the item only points at it and is removed before the
// block goes. What the item last showed lets the 1 s refresh touch it only
// when the loop's mode or status changed.
class ControllerData : public wxTreeItemData
{
public:
    explicit ControllerData(ControllerMPC* loop) : loop_(loop) {}

    ControllerMPC* GetController() const { return loop_; }
    LoopItemShown shown;

private:
    ControllerMPC* loop_;
};
