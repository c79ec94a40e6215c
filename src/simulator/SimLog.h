#pragma once

#include <string>

// Program-log levels used by the simulator's lines.
inline constexpr int kSimInfo = 0;
inline constexpr int kSimWarning = 1;
inline constexpr int kSimError = 2;

// printf-style formatting that always writes "." as the decimal separator,
// whatever locale the program's language set: the log is a file that is read
// back by people and tools alike.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes one formatted line to the program log at the given level.
void SimLog(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
