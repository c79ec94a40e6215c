#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

class wxConfigBase;
class wxFileDialog;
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

// The rectangle as far as it fits `area`: its size cut down to the area's,
// then moved the shortest way until it lies inside. One that fits stays as
// it is. A place and size remembered on a larger screen thus never puts a
// window, or its buttons, out of reach on a smaller one.
wxRect FitIntoArea(const wxRect& rect, const wxRect& area);

// Whether any part of the rectangle lies on a display present now.
bool LiesOnPresentDisplay(const wxRect& rect);
// The work area (the screen less the desktop's panels) of the display that
// holds the largest part of `rect`, or of the first display when none does.
wxRect WorkAreaAround(const wxRect& rect);

// Gives the window the wanted place and size as far as they fit the work
// area of the display they lie on.
void PlaceOnScreen(wxWindow& window, const wxRect& wanted);
// Centres the window (on its parent, else on the screen), then fits it.
void CentreInsideScreen(wxWindow& window);

// Keeps a file dialog, which sizes itself (the desktop's file chooser opens
// at the size it remembers in the desktop's own settings, perhaps from a
// larger screen), within the work area of the display its parent lies on, so
// that its buttons stay in reach. Called before the dialog is shown.
void KeepWithinWorkArea(wxFileDialog& dialog);

// What every remembering window does once it is built: applies the stored
// geometry, fitted to the screen, when all four values exist and the
// rectangle lies on a present display, otherwise centres the window; true
// when the stored one was applied.
bool RestoreWindowRect(wxWindow& window, const wxString& prefix);
// Stores the window's current position and size under the prefix.
bool StoreWindowRect(const wxWindow& window, const wxString& prefix);
