#pragma once

#include <wx/string.h>

#include <vector>

// The names the network browser offers and returns. This platform has no
// service that lists the computers of a network, so the browser offers this
// computer and the computers named in the setting "NetworkComputers".

// This computer's name first, then every named computer once, in the
// setting's order; blank lines and surrounding blanks dropped.
std::vector<wxString> OfferedComputers(const wxString& thisComputer, const wxString& setting);

// What the browser returns: the typed names (one a line, a backslash escapes
// a line break or a backslash), then the ticked ones, each name once in its
// first place. Empty lines are dropped: an empty name would stand for this
// computer in one search and for no host at all in the other.
std::vector<wxString> ChosenComputers(const wxString& typed, const std::vector<wxString>& ticked);
