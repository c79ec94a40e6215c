#pragma once

#include <wx/string.h>

#include <chrono>
#include <functional>

// How long one script run may take before the engine stops it, so that an
// endless script cannot freeze the GUI thread it runs on. The clock is
// injectable so that the stop can be tested without waiting.
struct ScriptBudget
{
    using Clock = std::chrono::steady_clock;

    std::chrono::milliseconds limit{2000};
    std::function<Clock::time_point()> now = [] { return Clock::now(); };

    // The error text of a run that was stopped.
    wxString StoppedText() const;
    // What a user reads of a stopped run: the plain sentence and the line
    // the run had reached (0 when it is not known).
    wxString OverrunText(long line) const;
};
