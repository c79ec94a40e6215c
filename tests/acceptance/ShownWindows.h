#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <chrono>
#include <filesystem>
#include <optional>

// What an X server shows of the program's top-level windows, asked of the
// server itself rather than of the program: a desktop dialog (the file
// chooser) sizes and places itself behind the toolkit's back, and only the
// server knows where it ended up.

// The place and size on the screen of the shown top-level window with that
// title, once the server maps it (at most `limit`); none otherwise.
std::optional<wxRect> WaitForShownWindow(const wxString& display, const wxString& title,
                                         std::chrono::seconds limit = std::chrono::seconds(10));

// Asks the window with that title to close, as its close box does, and
// waits until the server no longer shows it (at most `limit`); false when it
// still does.
bool CloseShownWindow(const wxString& display, const wxString& title,
                      std::chrono::seconds limit = std::chrono::seconds(10));

// A PNG of what the server shows of that window; false when it shows none.
bool WriteShownWindow(const wxString& display, const wxString& title, const std::filesystem::path& file);
