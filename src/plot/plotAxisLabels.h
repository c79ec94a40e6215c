#pragma once

#include "plot/plotMjd.h"

#include <wx/datetime.h>
#include <wx/string.h>

// Tick-label texts of the axis kinds (see plotAxisKind). Date and time kinds
// take their value as a Modified Julian Date (days since 1858-11-17 00:00 UTC).

// The date in the given strftime-style format, or the locale's short date form
// when the format is empty. Empty for an invalid date.
wxString plotFormatAxisDate(double mjd, bool utc, const wxString& format);

// kind 3 the locale's time of day, kind 4 minutes and seconds, any other kind
// the seconds since midnight; precision -1 appends the decimal separator and
// three digits of milliseconds. Empty for an invalid date.
wxString plotFormatAxisTime(double mjd, bool utc, int kind, int precision, wxChar decimalSeparator);

// The label of one tick value for an axis kind. Kind 0 numbers with precision
// decimals (-1 the shortest form), kind 1 the value as a whole number, kinds 2
// to 6 dates and times, larger kinds nothing.
wxString plotFormatAxisLabel(int kind, double value, int precision, bool utc, wxChar decimalSeparator);
