#pragma once

// Turns a toolkit assertion into a failure of the running test. Without it a GUI
// test program shows the assertion dialog and hangs until CTest's time-out.
// Tests that expect an assertion install their own handler over this one.
void FailTestsOnToolkitAsserts();
