#pragma once

#include <wx/any.h>
#include <wx/string.h>

// Signal values travel as wxAny. Whether a value "changed" is decided on its
// text: the toolkit's wxAny-to-text conversion, which writes a double with 14
// fixed decimals (locale-independent) and leaves a string as it is. Everyone
// who decides whether to publish a value uses these helpers, so the value
// store and the signal tree agree on what counts as a change.

// The text of a value; false when the toolkit cannot convert it (an empty
// value, or a type without a text form).
bool AnyToText(const wxAny& value, wxString& text);

// True only when both values have a text form and the texts differ.
bool AnyTextsDiffer(const wxAny& a, const wxAny& b);

// The value as a double for filtering: doubles and integers as they are, a
// bool as 0 or 1, a string when all of it (blanks aside) is a C-locale
// number. False for anything else, which callers pass on unfiltered.
bool AnyToDouble(const wxAny& value, double& number);
