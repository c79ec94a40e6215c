#pragma once

#include <wx/string.h>

#include <cstddef>
#include <string_view>

// Replaces a file in one step: the bytes go to a temporary file in the same
// folder, which is flushed to disk and then renamed over the old one, so a
// crash or a full disk never leaves a half-written file behind. False when
// any step failed; the old file is then untouched. Logs nothing: the caller
// reports a failure in its own words.
bool WriteFileAtomically(const wxString& path, std::string_view bytes);
