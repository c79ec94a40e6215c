#pragma once

#include <wx/string.h>

// Splits an I/O group's name "LP<loop>_<free name>" into its loop number and
// free name. The pattern may start anywhere in the name and the free name runs
// to its end. Without a match the loop is 1 and the free name the translated
// "Group name"; digits beyond a 32-bit integer also leave the loop at 1.
// Keeps no state: loop threads call it too. It is the program's one reader of
// group names, so that a name means one loop everywhere.
int ParseGroupName(const wxString& name, wxString* freeName = nullptr);

// Whether a group's loop number (as ParseGroupName gives it; the signal tree
// keeps it in the group's node) lies above the installation's maximum: such a
// group is kept in the project but serves no loop.
bool IsBeyondMaxLoops(int loop, unsigned maxLoops);

// Whether the name holds "LP", a loop number and "_" at all; a group whose
// name does not serves no loop, though ParseGroupName counts it as loop 1.
bool GroupNameHasLoop(const wxString& name);

// The name of a group of `loop` whose free name the user typed: "LP<loop>_"
// and the text, unless the text already begins with that loop's "LP<n>_"
// (the manual names groups "LP1_In"): then the text is the whole name, so the
// name typed is the name kept and shown.
wxString GroupNameFor(int loop, const wxString& typed);
