#pragma once

#include <wx/string.h>

// A loop's own model file (saved models, process cases) that exists but
// cannot be read as one. Reading it as empty and saying nothing would let
// the next save replace it, and the user would lose whatever it still holds
// without knowing why the loop forgot its models or cases. So it is moved
// aside to "<file>.invalid" (replacing an older one) and the output list
// says which file, why and where it went; the next save then starts a new
// file. Call with the file's lock held, so that no write meets it halfway.
// `kind` names the file for the user ("saved-models file"), `why` what is
// wrong with it. False when it could not be moved (it is then left as it is
// and the message says so).
bool SetAsideDamagedLoopFile(const wxString& path, const wxString& kind, const wxString& why);
