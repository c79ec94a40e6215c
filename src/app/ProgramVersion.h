#pragma once

// The program's version: its text and the number versions are compared by
// (major x 10000 + minor x 100 + patch).
inline constexpr const char* programVersionText = "1.2.2";
inline constexpr int programVersionNumber = 10202;
