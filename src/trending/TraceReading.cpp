// One trace's reading in a sampling pass.
#include "trending/TraceReading.h"

#include "controller/ControllerMPC.h"
#include "core/AnyValue.h"
#include "core/Filter.h"
#include "trending/TraceNames.h"

#include <wx/intl.h>
#include <wx/numformatter.h>

wxString FormatTraceValue(double value)
{
    // Style_None also keeps trailing zeros, so 55 reads "55.00" and not "55".
    return wxNumberFormatter::ToString(value, 2, wxNumberFormatter::Style_None);
}

wxString ScriptTraceValue(double value)
{
    return wxString::Format(_("%s (script)"), FormatTraceValue(value));
}

namespace {

TraceReading FromLoop(double value, const wxString& units, const wxString& description)
{
    return {FormatTraceValue(value), units, description, value};
}

} // namespace

TraceReading ReadTrace(const wxString& tag, const ControllerMPC& loop, const Filter& store)
{
    switch (SignalOfTag(tag)) {
    case TraceSignal::ControlPrediction:
        return FromLoop(loop.GetControlModelPrediction(), "%", _("Control Model Prediction"));
    case TraceSignal::LearningPrediction:
        return FromLoop(loop.GetLearningModelPrediction(), "%", _("Learning Model Prediction"));
    case TraceSignal::ControllerOutput:
        return FromLoop(loop.GetSignalValue(3), wxString(), wxString());
    case TraceSignal::Store:
        // Only this case goes on below; the other three have returned without asking the store.
        break;
    }
    TraceReading reading;
    // Asked even when the script's value wins below, because the units and the description come
    // from this call.
    const wxAny value = store.GetValue(loop.GetIndex(), tag, true, &reading.units, &reading.description);
    // Tested before the null check, so that a scripted signal is shown and plotted even when the
    // store holds no value for it.
    if (const std::optional<double> scripted = loop.GetScriptValue(tag)) {
        reading.value = ScriptTraceValue(*scripted);
        reading.sample = *scripted;
        return reading;
    }
    // Drops whatever units and description the store filled in, so the row is blank. `sample`
    // stays unset, which keeps "no value" apart from a real 0.
    if (value.IsNull()) {
        reading.units.clear();
        reading.description.clear();
        return reading;
    }
    // Tested before the conversion to a number, so that a flag reads "1" and not "1.00". Its units
    // and description are left out, but it is still plotted as 1 or 0.
    if (value.CheckType<bool>()) {
        const bool on = value.As<bool>();
        return {on ? "1" : "0", wxString(), wxString(), on ? 1.0 : 0.0};
    }
    double number = 0.0;
    // A value that is there but cannot be converted counts as 0: it shows "0.00" with the store's
    // units and gives a sample.
    if (!AnyToDouble(value, number))
        number = 0.0;
    reading.value = FormatTraceValue(number);
    reading.sample = number;
    return reading;
}
