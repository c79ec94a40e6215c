#pragma once

#include <wx/string.h>

// Numbers as the plots show them: no thousands separators, the locale's
// decimal separator. Our own formatter rather than the toolkit's, whose
// shortest form differs between toolkit versions.

// The decimal separator of the current user-interface locale.
wxChar plotDecimalSeparator();

// precision >= 0: fixed decimals; -1: the shortest text that reads back as the
// same double. A negative zero is written without its sign.
wxString plotFormatNumber(double value, int precision, wxChar decimalSeparator = plotDecimalSeparator());

// A fraction as a percentage with one decimal and " %".
wxString plotFormatPercent(double fraction, wxChar decimalSeparator = plotDecimalSeparator());
