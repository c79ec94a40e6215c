#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <optional>
#include <vector>

// How the project tree lists an application's loops, and where the diagram
// puts the block of each new loop. The tree control only applies these.

// Where a loop item with the short title `key` ("QVL7") goes among the
// existing items of its application, given their short titles in tree order:
// before the first one that sorts after it in natural order, or at the end.
// None when an item with the same short title exists: a second item for one
// loop number would make selection and status ambiguous. A loop held back for
// a taken number (`heldBack`) is the exception: it goes after the items of
// its number, so that it can be renumbered or deleted.
std::optional<size_t> LoopItemInsertPosition(const std::vector<wxString>& siblingShortTitles, const wxString& key,
                                             bool heldBack = false);

// The label of the selected loop's item: its title behind a check mark.
wxString SelectedLoopLabel(const wxString& title);

// The label of a loop item whose loop is held back, not started: its title
// followed by "(not started)".
wxString NotStartedLoopLabel(const wxString& title);

// The default file name of a loop's exported parameters: "Quorvel_ID_07.cfg".
wxString LoopParameterFileName(int loop);

// The diagram position (device-independent pixels) of the block after the one
// placed at `current`: a diagonal step down to the right, and back to the top
// one column further once the column would pass 320.
wxPoint NextBlockPosition(const wxPoint& current);
