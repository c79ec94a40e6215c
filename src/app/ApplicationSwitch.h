#pragma once

#include <wx/string.h>

#include <cstddef>
#include <optional>

// Activating a loop item of an application that is not the active one makes
// that application active, which disconnects every group of the active one:
// its loops lose their plant. Where the active application has connected
// groups the user is asked first; otherwise it changes at once.
struct ApplicationSwitch
{
    wxString active;         // the active application's name
    std::size_t groups = 0;  // its connected groups
    std::size_t qvlLoops = 0; // its loops in QVL mode
    wxString target;         // the loop item's application
    wxString loop;           // the loop item's title
};

// The question to ask before the switch; none when nothing is connected.
std::optional<wxString> ApplicationSwitchQuestion(const ApplicationSwitch& change);
// Its title.
wxString ApplicationSwitchTitle();
