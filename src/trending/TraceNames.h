#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <optional>

class wxConfigBase;

// Names of the trending pages and their traces.

// "QVL%i": the label of loop n's page.
wxString LoopPageLabel(int loop);
// The loop a label names: "QVL" and a decimal number above 0 without
// leading zeros; none for any other text.
std::optional<int> LoopNumberFromLabel(const wxString& label);

// The tag of a trace: its source's part after the first ".", or the whole source.
wxString TraceTagOf(const wxString& source);
// The file name offered for one trace: the source with "." made "-", then ".csv".
wxString TraceFileName(const wxString& source);

// Where a trace's samples come from.
enum class TraceSignal
{
    ControlPrediction, // "Pred_Ctrl"
    LearningPrediction, // "Pred_Learn"
    ControllerOutput,  // "CV_Out": the loop's own output, not the store's
    Store              // every other tag: the value store's filtered value
};
TraceSignal SignalOfTag(const wxString& tag);

// Whether a new or retagged trace takes its range from the store's record
// of the tag: not for the predictions (internal percent) nor for the mode
// indications (0/1).
bool TagTakesStoreRange(const wxString& tag);

// The tags offered in the trace list: what a trend can show of the loop's
// roles, then the two model predictions.
wxArrayString TrendTagChoices();
wxArrayString TrendTagChoices(const wxConfigBase& settings, bool simulationMode);
