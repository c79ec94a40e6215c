/*
 * Runs a loop's script once per call. Run brings the compiled script up to date, copies the values
 * of the diagram's loops into arrays indexed by loop number, lets the engine change them and
 * writes back only the elements that differ. A failed run writes nothing and releases earlier
 * overrides. LoopScriptState carries what must last between runs: the overridden loops, the pace
 * of failure reports and the stop after a time limit.
 */
#include "plant/LoopScriptRunner.h"

#include "controller/ControllerMPC.h"
#include "core/AppContext.h"
#include "core/MessageList.h"
#include "scripting/ScriptingBase.h"

#include <wx/intl.h>

#include <array>
#include <chrono>
#include <cmath>
#include <vector>

namespace
{

// The arrays a script may change, and how each element reaches its loop.
struct WritableArray
{
    const char* name;
    // Index 3 is absent from the table: the script sees it as CV_Out, but changes to it are not
    // written back.
    int signal; // SignalIndex; -1 CV maximum, -2 CV minimum
};

// Negative, so they cannot clash with a signal index; ReadSlot and WriteSlot must test for them
// before using the slot as one.
constexpr int cvMaxSlot = -1;
constexpr int cvMinSlot = -2;

// In the order the values are written back.
constexpr std::array<WritableArray, 10> writableArrays{{
    {"PV", 0},
    {"SP", 1},
    {"CV_In", 2},
    {"EXT1", 4},
    {"EXT2", 5},
    {"EXT3", 6},
    {"EXT4", 7},
    {"EXT5", 8},
    {"CVMAX", cvMaxSlot},
    {"CVMIN", cvMinSlot},
}};

double ReadSlot(const ControllerMPC& loop, int slot)
{
    if (slot == cvMaxSlot)
        return loop.GetCvMax();
    if (slot == cvMinSlot)
        return loop.GetCvMin();
    return loop.GetSignalValue(slot);
}

// The counterpart of ReadSlot, but through the script setters, whose effect ClearScriptOverrides
// takes back.
void WriteSlot(ControllerMPC& loop, int slot, double value)
{
    if (slot == cvMaxSlot)
        loop.SetScriptCvMax(value);
    else if (slot == cvMinSlot)
        loop.SetScriptCvMin(value);
    else
        loop.SetScriptSignalValue(slot, value);
}

void WriteOutput(const wxString& text, int level)
{
    AddOutputLine(AppContext::Get()->GetMessageList(), text, level);
}

// Keeps the loop's compiled script in step with its text. The old handle is
// released before the new text is compiled, and the overrides of the old
// script go with it.
void ReloadIfChanged(ScriptingBase& engine, ControllerMPC& loop, LoopScriptState& state)
{
    if (!loop.TakeScriptChanged())
        return;
    WriteOutput(wxString::Format(_("Loading updated script from Loop%i"), loop.GetIndex()), 0);
    if (ScriptingHandle* old = loop.GetScriptHandle())
    {
        // The loop lets go of the handle first, so it never points to an unloaded script; the
        // object is deleted only after the engine has used it.
        loop.SetScriptHandle(nullptr);
        engine.Unload(old);
        delete old;
    }
    const wxString text = loop.GetScript();
    // An empty text leaves a null handle, on which Run returns early.
    loop.SetScriptHandle(text.empty() ? nullptr : engine.Load(text));
    loop.ClearScriptOverrides();
    state.failing = false;
    state.unreportedFailures = 0;
    // A changed text is what lets a script run again after a time-limit stop.
    state.stoppedByTimeLimit = false;
}

// A command handed back as a number of another kind (Python may give a float
// or a bool) counts when it is a whole number; anything else is no command.
int CommandOf(const wxAny& value)
{
    if (value.CheckType<int>())
        return value.As<int>();
    if (value.CheckType<bool>())
        return value.As<bool>() ? 1 : 0;
    if (value.CheckType<double>())
    {
        const double number = value.As<double>();
        // 3.0 gives 3, while 2.5 and NaN give no command. The bound keeps the cast within the
        // range of int.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e6)
            return static_cast<int>(number);
    }
    return 0;
}

// The script's copy of an array; empty when it handed back something else.
std::vector<double> ArrayOf(const ScriptVariables& variables, const char* name)
{
    const auto found = variables.find(name);
    if (found == variables.end() || !found->second.CheckType<std::vector<double>>())
        return {};
    return found->second.As<std::vector<double>>();
}

// A broken script must not leave values frozen in the loops it wrote to.
void ReleaseOverrides(ControllerMPC& loop, const ScriptLoops& loops, LoopScriptState& state)
{
    // The script's own loop is cleared whether or not it is in the set. A number whose loop has
    // gone since is skipped.
    loop.ClearScriptOverrides();
    for (int number : state.overriddenLoops)
        if (ControllerMPC* target = loops.FindQvlLoop(number))
            target->ClearScriptOverrides();
    state.overriddenLoops.clear();
}

} // namespace

void LoopScriptRunner::ReportFailure(const ScriptingBase& engine, const ControllerMPC& loop,
                                     LoopScriptState& state) const
{
    const Clock::TimePoint now = clock_.Now();
    // A repeated failure within the interval is only counted. The first one after a good run is
    // reported at once, because success resets `failing`.
    if (state.failing && now - state.lastFailureReported < failureReportInterval)
    {
        ++state.unreportedFailures;
        return;
    }
    wxString text = wxString::Format(_("Script of Loop%i failed: %s"), loop.GetIndex(), engine.GetLastError());
    if (state.unreportedFailures > 0)
        text << wxString::Format(_(" (%i more failed runs since the last report)"), state.unreportedFailures);
    AddOutputLine(AppContext::Get()->GetMessageList(), text, 1);
    state.failing = true;
    state.lastFailureReported = now;
    state.unreportedFailures = 0;
}

void LoopScriptRunner::ReportStop(const ScriptingBase& engine, const ControllerMPC& loop, LoopScriptState& state)
{
    AddOutputLine(AppContext::Get()->GetMessageList(),
                  wxString::Format(_("Script of Loop%i stopped at its time limit and does not run again until it is "
                                     "changed: %s"),
                                   loop.GetIndex(), engine.GetLastStop()),
                  1);
    // Run checks this flag before it starts a script, which keeps a script that overran from
    // taking its full time limit every period.
    state.stoppedByTimeLimit = true;
    state.failing = false;
    state.unreportedFailures = 0;
}

void LoopScriptRunner::Run(ScriptingBase* engine, ControllerMPC& loop, const ScriptLoops& loops,
                           LoopScriptState& state) const
{
    if (engine == nullptr || !engine->IsReady())
        return;
    // Before the stop flag is tested, since loading a new text clears that flag.
    ReloadIfChanged(*engine, loop, state);
    ScriptingHandle* handle = loop.GetScriptHandle();
    if (handle == nullptr || state.stoppedByTimeLimit)
        return;

    const int highest = loops.HighestQvlNumber();
    // One more than the highest number, so a script indexes by loop number: with loops 1 and 3 the
    // size is 4, and elements 0 and 2 stay 0.0.
    const std::size_t size = static_cast<std::size_t>(highest > 0 ? highest : 0) + 1;
    std::array<std::vector<double>, writableArrays.size()> before;
    for (auto& values : before)
        values.assign(size, 0.0);
    std::vector<double> cvOut(size, 0.0);
    std::vector<double> qvlControl(size, 0.0);
    for (int k = 1; k <= highest; ++k)
    {
        const ControllerMPC* target = loops.FindQvlLoop(k);
        if (target == nullptr)
            continue;
        const auto index = static_cast<std::size_t>(k);
        for (std::size_t a = 0; a < writableArrays.size(); ++a)
            before[a][index] = ReadSlot(*target, writableArrays[a].signal);
        cvOut[index] = target->GetSignalValue(3);
        // As a number, since the script's arrays hold doubles.
        qvlControl[index] = target->IsQvlControlActive() ? 1.0 : 0.0;
    }

    ScriptVariables variables;
    const auto sinceEpoch = clock_.Now().time_since_epoch();
    // Seconds since the clock's epoch, with their fraction.
    variables["TIME"] = std::chrono::duration<double>(sinceEpoch).count();
    variables["MPCCount"] = static_cast<int>(loops.CountQvlLoops());
    variables["Index"] = loop.GetIndex();
    // Reset for each run, so a command from the last run is not repeated.
    variables["Command"] = 0;
    // The script gets copies; `before` stays untouched for the comparison after the run.
    for (std::size_t a = 0; a < writableArrays.size(); ++a)
        variables[writableArrays[a].name] = before[a];
    variables["CV_Out"] = cvOut;
    variables["QVL_Ctrl"] = qvlControl;

    bool ran = false;
    {
        // The engine would write every failed run; this runner writes them at its own pace.
        engine->SetRunFailuresReported(false);
        // The engine changes `variables` in place; false covers both an error and an overrun.
        ran = engine->Run(handle, &variables);
        engine->SetRunFailuresReported(true);
    }
    if (!ran)
    {
        // Before the report, and for either kind of failure.
        ReleaseOverrides(loop, loops, state);
        if (engine->LastRunOverran())
            ReportStop(*engine, loop, state);
        else
            ReportFailure(*engine, loop, state);
        return;
    }
    state.failing = false;
    state.unreportedFailures = 0;

    // Goes to the script's own loop, ahead of the array values. A deleted variable yields an empty
    // value, hence command 0.
    loop.Command(CommandOf(variables["Command"]), 0);

    std::array<std::vector<double>, writableArrays.size()> after;
    for (std::size_t a = 0; a < writableArrays.size(); ++a)
        after[a] = ArrayOf(variables, writableArrays[a].name);
    for (int k = 1; k <= highest; ++k)
    {
        // Looked up again by number, as `before` keeps values but no pointers.
        ControllerMPC* target = loops.FindQvlLoop(k);
        if (target == nullptr)
            continue;
        const auto index = static_cast<std::size_t>(k);
        for (std::size_t a = 0; a < writableArrays.size(); ++a)
        {
            // A shortened or replaced array changes nothing it no longer holds.
            if (index >= after[a].size())
                continue;
            const double value = after[a][index];
            // Compared with the value before the run, so elements the script left alone do not
            // become overrides. NaN and infinity never reach a loop.
            if (std::isfinite(value) && std::fabs(value - before[a][index]) > writeBackThreshold)
            {
                WriteSlot(*target, writableArrays[a].signal, value);
                // Kept across good runs, so a later failure also releases overrides from earlier
                // ones.
                state.overriddenLoops.insert(k);
            }
        }
    }
}
