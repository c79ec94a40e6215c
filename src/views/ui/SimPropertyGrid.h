#pragma once

#include "simulator/SimLoopConfig.h"

class Simulator;
class wxPropertyGrid;

// The property panel's "Simulator" page: the simulated process of the shown
// loop, its disturbance channels and its PID controller, one row per setting
// of SimLoopSettings.

// Appends the page's categories and rows to an empty grid.
void BuildSimPropertyGrid(wxPropertyGrid* grid);

// Shows the simulated loop numbered `loopNumber`, found by its number (after
// a loop file failed to load, the loops behind it sit one place lower).
// Without a simulator the page is left alone. When the simulator has no such
// loop the rows go back to their first values, are disabled, and "branch"
// says there is no simulated loop for that number, so no value of another
// loop stays on show. True when the loop was shown.
bool FillLoopProperties(wxPropertyGrid* grid, Simulator* simulator, int loopNumber);

// Enables the model rows that the process type uses: second order (1) has
// natural frequency and damping instead of a time constant. Channels that
// are switched off keep the state of their rows.
void UpdateSimPropertyRows(wxPropertyGrid* grid, int processType);

// Every row of the page into a new record, with its change flags from the
// rows' modified marks. The loop number and name are not on the page.
SimLoopSettings ReadSimLoopSettings(const wxPropertyGrid* grid);
