#pragma once

#include <wx/string.h>

#include <functional>

class wxWindow;

// How a file is handed to the program the desktop associates with its type;
// true when one took it.
using OpenWithDesktop = std::function<bool(const wxString& path)>;

// The Help menu's "User manual": opens the manual from the "Help" folder with
// the desktop's program for PDF files. A missing manual, or one no program
// takes, is reported in a warning box naming the path that was tried.
void OpenUserManual(wxWindow* parent);
// The same with a given Help folder and opener (tests).
void OpenUserManual(wxWindow* parent, const wxString& helpFolder, const OpenWithDesktop& open);
