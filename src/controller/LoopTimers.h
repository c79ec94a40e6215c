#pragma once

#include <wx/any.h>

#include <cstdint>

// The small rules of a loop's control thread, apart from the thread so that
// they can be checked on their own.

// The next due time of a timer with period `period` (ms) that was due at
// `due` and ran at `now`: one period on, or now when the thread is more than
// four periods late, so a late thread catches up by at most four runs.
std::int64_t NextDueTime(std::int64_t now, std::int64_t due, std::int64_t period);

// The control period in whole milliseconds for an update interval in
// seconds. An interval that is not a positive finite number (a project is
// started without validation) gives 0: the step then runs at every tick.
std::int64_t ControlPeriodMs(double updateIntervalSeconds);

// "WD_In" as an integer: an empty value is 0, numbers are cut to whole
// numbers, anything that does not convert (or does not fit) is 0.
int WatchdogInputValue(const wxAny& value);

// The next "WD_Out" by the pulse type: 0 always 0, 1 toggles, 2 echoes
// "WD_In", any other type leaves it unchanged.
int NextWatchdogOut(int pulseType, int previousOut, int watchdogIn);
