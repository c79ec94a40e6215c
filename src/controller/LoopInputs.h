#pragma once

#include <wx/any.h>

// How a loop reads the values of its value store, and the small numeric rules
// that every control cycle applies to its tuning.

// A signal as a double: an empty or unconvertible value reads as 0.0.
double InputAsDouble(const wxAny& value);

// A signal as an integer: an empty value is 0, numbers are cut to whole
// numbers, anything that does not convert (or does not fit) is 0.
int InputAsInteger(const wxAny& value);

// A mode indication: a bool as it is, a number is true when it is not 0,
// anything else (an empty value included) is false.
bool InputAsBool(const wxAny& value);

// A filter factor from the tuning set as it is applied: within [0, 0.95].
// A value that is not a number acts as 0 (no filtering).
double ClampFilterFactor(double factor);
