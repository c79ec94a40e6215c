#pragma once

#include <wx/string.h>

class wxWindow;

// Dialogs that keep only their place on the screen, under name + "Left" and
// name + "Top" in the program's settings.
// Moves the window to the stored place when both values exist and the place
// lies on a present display, as far as the window then fits the screen;
// centres it otherwise.
void RestoreDialogPosition(wxWindow& window, const wxString& name);
// Writes "Left" and, only when that worked, "Top".
void StoreDialogPosition(const wxWindow& window, const wxString& name);
