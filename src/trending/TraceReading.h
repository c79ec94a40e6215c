#pragma once

#include <wx/string.h>

#include <optional>

class ControllerMPC;
class Filter;

// What one sampling pass shows and plots for one trace.
struct TraceReading
{
    wxString value;       // the "Value" cell: two decimals, or "1"/"0" for a flag, empty without a value
    wxString units;       // the "Units" cell
    wxString description; // the "Description" cell
    std::optional<double> sample; // none when the signal has no value
};

// Reads the signal a tag names for a loop: the model predictions and the
// output from the loop itself, a signal or CV limit that the loop's script
// sets as the script's value (the loop uses it; the cell says so), everything
// else as the store's filtered value with its units and description. Runs on
// the GUI thread.
TraceReading ReadTrace(const wxString& tag, const ControllerMPC& loop, const Filter& store);

// Two decimals in the user's locale, no thousands separators.
wxString FormatTraceValue(double value);
// The "Value" cell of a value the loop's script set: "55.00 (script)".
wxString ScriptTraceValue(double value);
