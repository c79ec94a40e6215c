#pragma once

#include <wx/any.h>
#include <wx/string.h>

#include <optional>

// How the operator views write numbers: a fixed count of decimals, the
// user's decimal separator and no thousands separator, so a figure reads the
// same way in every field of the panel and parses back in the same form.

// `value` with exactly `decimals` decimals.
wxString FormatFixed(double value, int decimals);

// The decimals a live value is shown with: 3 below 1 (small values and every
// negative one), else 2.
int DecimalsFor(double value);

// A process value and its units: "0.500 %", "42.50 %"; no trailing blank
// when there are no units. A value the plant has not given is "N/A", never 0.
wxString FormatSignalText(const std::optional<double>& value, const wxString& units);

// What the views show for a value the plant has not given: "N/A".
wxString MissingValueText();

// A signal value from the value store as a double; none for a value that has
// no number: the empty value of a signal the store does not hold (never read
// since its group started, or its group stopped), or a text that is none.
std::optional<double> SignalNumber(const wxAny& value);
