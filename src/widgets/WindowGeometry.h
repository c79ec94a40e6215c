#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxConfigBase;
class wxWindow;

// The place and size of a window kept in the settings as four integers under
// prefix + "Left", "Top", "Width" and "Height" ("ScriptEditorLeft" ...).

// True, with `rect` filled, only when all four keys exist; otherwise `rect`
// stays exactly as given. Reads the program's settings or the given store.
bool ReadWindowRect(const wxString& prefix, wxRect& rect);
bool ReadWindowRect(const wxConfigBase& store, const wxString& prefix, wxRect& rect);
// Writes the four values in that order, stopping at the first failed write;
// true only when all four were written.
bool WriteWindowRect(const wxString& prefix, const wxRect& rect);
bool WriteWindowRect(wxConfigBase& store, const wxString& prefix, const wxRect& rect);

// Whether any part of the rectangle lies on a display present now.
bool LiesOnPresentDisplay(const wxRect& rect);

// What every remembering window does once it is built: applies the stored
// geometry when all four values exist and the rectangle lies on a present
// display, otherwise centres the window; true when the stored one was applied.
bool RestoreWindowRect(wxWindow& window, const wxString& prefix);
// Stores the window's current position and size under the prefix.
bool StoreWindowRect(const wxWindow& window, const wxString& prefix);
