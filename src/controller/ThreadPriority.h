#pragma once

#include <thread>

// Moves a thread into a real-time scheduling class, the closest this
// platform has to a time-critical thread. Returns 0, or the system's error
// code (EPERM without the privilege); the thread runs on either way.
int RaiseToTimeCritical(std::thread& thread);
