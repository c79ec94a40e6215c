/*
 * Carries out an operator's actions in the running program: waiting for the loop, switching it to
 * QVL, applying a setpoint, and saving a project or a script. Requests go out as text and their
 * answers are checked at once, while slower effects are polled for, in some steps with a limit
 * from the caller. The setpoint entry becomes enabled through the switch to QVL, so that step
 * comes before a setpoint is applied.
 */
#include "OperatorSteps.h"

#include "Settle.h"

#include <cmath>

namespace
{
// The control panel's names for its controls.
constexpr const char* controlPage = "page:Control";
constexpr const char* qvlButton = "ID_BBMPC";
constexpr const char* setpointEntry = "ID_SPINCTRLDOUBLE2";
constexpr const char* applyButton = "ID_BUTTON8";
constexpr const char* pvReading = "ID_STATICTEXT10";
constexpr const char* editorText = "ID_EDITOR1";

// The title of the open script editor; empty when none opened.
wxString EditorTitle(RunningProgram& program)
{
    wxString title;
    // The predicate stores the title as it finds it, so the text that ended the wait is also the
    // result.
    program.WaitFor("dialogs", [&](const wxString& titles) {
        for (const wxString& shown : HookFields(titles))
            if (shown.Contains("script editor"))
                title = shown;
        return !title.empty();
    });
    return title;
}

bool ShowControlPage(RunningProgram& program)
{
    return program.Ask(wxString("select\t") + controlPage) == "ok"
           && program.WaitForValue(wxString("page\t") + controlPage, "Control");
}
}

bool LoopBecomesReady(RunningProgram& program, std::chrono::seconds limit)
{
    // The result is kept until after the screenshot, so a loop that is not ready in time is
    // pictured as well.
    const bool ready = program.WaitForValue("lamp", "ART_LED_GREEN", limit);
    program.Shot("loop-ready");
    return ready;
}

bool SwitchToQvl(RunningProgram& program)
{
    if (!ShowControlPage(program) || program.Ask(wxString("press\t") + qvlButton) != "ok")
        return false;
    program.Shot("qvl-pressed");
    // The plant's control system takes the request; once the loop shows QVL,
    // the panel opens its setpoint entry.
    const bool inQvl = program.WaitForValue(wxString("enabled\t") + setpointEntry, "1", std::chrono::seconds(60));
    program.Shot("qvl-on");
    return inQvl;
}

bool ApplySetpoint(RunningProgram& program, double setpoint)
{
    if (!ShowControlPage(program))
        return false;
    // Two decimals with a point whatever the locale, so 42.5 is typed as "42.50".
    const wxString text = wxString::FromDouble(setpoint, 2);
    if (program.Ask(wxString("set\t") + setpointEntry + "\t" + text) != "ok")
        return false;
    program.Shot("setpoint-typed");
    if (program.Ask(wxString("press\t") + applyButton) != "ok")
        return false;
    program.Shot("setpoint-applied");
    return true;
}

bool PvReaches(RunningProgram& program, double setpoint, double tolerance, std::chrono::seconds limit)
{
    const bool reached = program.WaitFor(
        wxString("value\t") + pvReading,
        [&](const wxString& text) {
            double pv = 0;
            // Text that is not a number keeps the wait going. The tolerance counts at both ends: a
            // setpoint of 50 with 0.5 accepts 49.5 up to 50.5.
            return text.ToCDouble(&pv) && std::fabs(pv - setpoint) <= tolerance;
        },
        limit);
    program.Shot("pv-at-setpoint");
    return reached;
}

// Checks that a condition holds throughout a span, where the other waits look for the first moment
// it becomes true.
bool StaysFor(std::chrono::milliseconds span, const std::function<bool()>& same)
{
    const auto end = std::chrono::steady_clock::now() + span;
    bool held = true;
    PumpUntil([&] {
        // Once `same` has failed it is not called again and the result stays false, so a brief
        // lapse counts and ends the wait early.
        held = held && same();
        return !held || std::chrono::steady_clock::now() >= end;
    });
    return held;
}

bool SaveProjectAs(RunningProgram& program, const std::filesystem::path& file, const std::filesystem::path& seenAs)
{
    // A file that is there already (the demo's own project) proves nothing
    // until it has been written again.
    const std::filesystem::path written = seenAs.empty() ? file : seenAs;
    const auto writeTime = [&written] {
        // With an error code a missing file gives a fixed lowest time instead of an exception, so
        // a first save also shows up as a change.
        std::error_code absent;
        return std::filesystem::last_write_time(written, absent);
    };
    const auto before = writeTime();
    // The program is given `file`, while the checks here use `seenAs` when the same file has
    // another path for this process. The name is queued before the menu command opens the file
    // dialog that needs it.
    if (program.Ask("answerfile\t" + wxString(file.string())) != "ok"
        || program.Ask("menu\tFile\tSave project as...") != "ok")
        return false;
    // Three signs are needed together: the status field is empty again, the file exists, and its
    // write time differs from the one taken before the save.
    const bool saved = program.WaitFor("status\t1", [&](const wxString& modified) {
        return modified.empty() && std::filesystem::exists(written) && writeTime() != before;
    });
    program.Shot("saved");
    return saved;
}

bool SaveLogic(RunningProgram& program, const wxString& script)
{
    if (program.Ask("press\tLogic") != "ok")
        return false;
    const wxString title = EditorTitle(program);
    // The text is read back before OK is pressed, so the editor is known to hold the whole script.
    if (title.empty() || program.Ask(wxString("set\t") + editorText + "\t" + script) != "ok"
        || !program.WaitForValue(wxString("value\t") + editorText, script))
        return false;
    program.Shot("script-typed", title);
    if (program.Ask("press\t" + title + " > OK") != "ok")
        return false;
    // Looks just for this editor's title, so other dialogs may stay open.
    return program.WaitFor("dialogs", [&](const wxString& titles) { return !titles.Contains(title); });
}

