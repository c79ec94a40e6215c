#pragma once

#include <wx/string.h>

#include <functional>
#include <vector>

struct SimLoopSettings;

// The simulator page's rows that count as an edit of the simulated process
// (in the order they are tested) and those that count as an edit of its PID
// controller. "sptracking" is in neither: it takes effect without either flag.
const std::vector<wxString>& SimSetupRowNames();
const std::vector<wxString>& SimPidRowNames();

// The two change flags of a settings record from the rows' modified marks.
void SetSimChangeFlags(SimLoopSettings& settings, const std::function<bool(const wxString& row)>& modified);

// The page's "branch" text: the loop it shows, or that there is none to show.
wxString SimBranchText(int loopNumber, bool simulated);
