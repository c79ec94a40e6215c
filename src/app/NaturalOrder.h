#pragma once

#include <wx/string.h>

// Compares two labels as a person sorts them: runs of digits by their numeric
// value, other characters without regard to case, so "QVL2" sorts before
// "QVL10". Negative, zero or positive like strcmp.
int NaturalCompare(const wxString& left, const wxString& right);
