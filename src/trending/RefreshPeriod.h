#pragma once

// A trending page's refresh period in milliseconds. Whatever a project file,
// a setting or the property grid hands in is clamped to 100 ms .. 100 s, so
// a period of 0 can never make a pacing thread flood the GUI thread.
inline constexpr int minimumRefreshPeriod = 100;
inline constexpr int maximumRefreshPeriod = 100000;
inline constexpr int defaultRefreshPeriod = 1000;

int ClampRefreshPeriod(long long milliseconds);
// Seconds from the property grid, rounded half away from zero to whole
// milliseconds and clamped; a value that is not a number gives the default.
int RefreshPeriodFromSeconds(double seconds);
