#pragma once

#include <wx/any.h>
#include <wx/string.h>

#include <map>
#include <string>
#include <vector>

// The named values handed to one script run and read back from it. Ordered by
// the names' character codes; both engines visit the entries in this order.
//
// Value types the engines understand: bool, a signed integer, double, narrow
// text (const char* or std::string, UTF-8), wide text (wxString), and vectors
// of doubles or of ints. Narrow text read back from a script is kept as an
// owned std::string, never as a pointer into the interpreter's memory.
using ScriptVariables = std::map<wxString, wxAny>;
