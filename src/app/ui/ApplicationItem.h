#pragma once

#include <wx/treebase.h>

// What the main frame needs of an application's item in the project tree
// when a project closes: stop it. The application (its book, value store,
// connection and loops) is built on this; the frame knows no more of it.
class ApplicationItem : public wxTreeItemData
{
public:
    // Disconnects the application's server and removes its loops, stopping
    // and joining every thread they run. The signal-tree configuration stays.
    virtual void Clear() = 0;
};
