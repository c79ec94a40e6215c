#pragma once

// Points the user's settings and data folders (XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_CONFIG_DIRS, XDG_STATE_HOME, XDG_CACHE_HOME) and the
// temporary folder (TMPDIR, where every TempDir is made) at a fresh temporary
// folder for the rest of the process and removes it when the process ends, so
// no test reads or writes the real ones and nothing a child process leaves in
// them outlives the test program. Both test mains call it before any test
// runs; later calls do nothing.
void IsolateUserFolders();
