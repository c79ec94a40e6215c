#pragma once

// LoopPageLabel, the label of a "QVL" loop's trending page, is the trending
// pages' own rule; the diagram uses it from there.
#include "trending/TraceNames.h"

#include <wx/string.h>

#include <optional>
#include <set>

// The rules of loop numbers on a diagram, apart from the windows that hold
// the loops.

// The type text of a model-predictive loop; every other text is a plain block.
inline const wxString qvlLoopType = "QVL";

// The smallest number, 1 or more, that is not in the set; gaps are reused.
int SmallestFreeNumber(const std::set<int>& used);

// Why a "QVL" loop read from a project must not start: a number below 1, or
// a number that a loop read before it already has (two started loops with
// one number would both write the same plant output). Nothing when it may.
std::optional<wxString> LoadedLoopRefusal(int number, const std::set<int>& startedNumbers);
