#pragma once

// Applies the setting "Theme" to the desktop toolkit: 0 light, 1 dark, any
// other value leaves the system's appearance. Start-up calls it after the
// toolkit is initialised and before the first window is made, which then
// follows it; windows made earlier keep their colours.
void ApplyThemeSetting(long theme);

// Whether the toolkit is asked for the dark variant of its theme.
bool ThemePrefersDark();
