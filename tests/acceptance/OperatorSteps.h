#pragma once

#include "RunningProgram.h"

#include <chrono>
#include <filesystem>
#include <functional>

// What an operator does with a running loop, as steps of a scenario. Each
// step acts through the program's own windows, waits (bounded) for the state
// it leads to and leaves a screenshot; false when the state never came.

// The selected loop's watchdog pulses: the status bar's lamp has shown green.
bool LoopBecomesReady(RunningProgram& program, std::chrono::seconds limit = std::chrono::seconds(60));
// On the "Control" page: the QVL mode button.
bool SwitchToQvl(RunningProgram& program);
// On the "Control" page: types the setpoint into its entry and presses Apply.
bool ApplySetpoint(RunningProgram& program, double setpoint);
// The control page's PV reading comes within `tolerance` of `setpoint`.
bool PvReaches(RunningProgram& program, double setpoint, double tolerance,
               std::chrono::seconds limit = std::chrono::seconds(120));
// True when `same` holds on every look for the whole `span`: what must not
// change for a while.
bool StaysFor(std::chrono::milliseconds span, const std::function<bool()>& same);
// On the "Process HMI" page: types `script` into the loop's "Logic" editor
// and presses OK; true once the editor has gone.
bool SaveLogic(RunningProgram& program, const wxString& script);
// "Save project as..." into `file`, the file chooser answered with it; true
// once the file has been written and the project is no longer marked
// modified. `seenAs` is where the test finds the file when the program sees
// its folders otherwise (its own disk).
bool SaveProjectAs(RunningProgram& program, const std::filesystem::path& file,
                   const std::filesystem::path& seenAs = {});
