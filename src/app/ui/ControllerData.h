#pragma once

#include <wx/treebase.h>

class ControllerMPC;

// The client data of a loop's item in the project tree. The loop belongs to
// its diagram block; the item only points at it and is removed before the
// block goes. The last shown mode and status let the 1 s refresh touch the
// item only when they change (3: nothing shown yet).
class ControllerData : public wxTreeItemData
{
public:
    explicit ControllerData(ControllerMPC* loop) : loop_(loop) {}

    ControllerMPC* GetController() const { return loop_; }
    int shownMode = 3;
    int shownStatus = 3;

private:
    ControllerMPC* loop_;
};
