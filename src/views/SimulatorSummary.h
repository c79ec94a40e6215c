#pragma once

#include "views/ReportContent.h"

#include <optional>

class Controller;
class Simulator;
struct SimLoopSettings;

// The "SIM Analysis" report: how the simulated process of the selected loop
// is set up (update rate, process type, noise, SP tracking and the dynamics
// of the main model and each enabled disturbance).

ReportLines SimulatorSummaryLines(const SimLoopSettings& settings);

// The simulated loop that stands for loop `loopNumber`, or nothing when the
// simulator has none (fewer loops configured, or a loop file that could not
// be loaded, which shifts the loops after it).
std::optional<SimLoopSettings> SimulatedLoopSettings(const Simulator& simulator, int loopNumber);

// Title and lines for a loop; "No controller" when there is no loop, and a
// message instead of lines when the simulator (absent outside simulation
// mode) has no loop for it.
ReportContent SimulatorSummaryReport(const Simulator* simulator, const Controller* loop);
