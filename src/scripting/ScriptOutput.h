#pragma once

#include <wx/string.h>

// Appends one row to the program's output list: level 0 information,
// 1 warning. Every line a script or an engine writes goes through here.
void WriteScriptOutput(const wxString& text, int level);
