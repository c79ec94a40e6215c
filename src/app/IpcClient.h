#pragma once

#include <wx/string.h>

// Sends one command to the instance listening at `socketPath` on the topic
// "QUORVEL". True when the conversation opened and the command was sent; the
// receiver's answer is not waited for. Any failure is silent: the caller (a
// second start) ends anyway.
bool SendIpcCommand(const wxString& socketPath, const wxString& command);
