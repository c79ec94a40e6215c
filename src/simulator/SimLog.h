#pragma once

// Program-log levels used by the simulator's lines.
inline constexpr int kSimInfo = 0;
inline constexpr int kSimWarning = 1;
inline constexpr int kSimError = 2;

// Writes one printf-style line to the program log at the given level; numbers
// are written with "." whatever the locale (core/FormatC.h).
void SimLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
