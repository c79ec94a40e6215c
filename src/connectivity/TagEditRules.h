#pragma once

#include "connectivity/ServerData.h"

#include <wx/string.h>

#include <vector>

// The rules of the tag dialog, without a window.

// Whether a tag's input filter and ranges can be set: a floating-point tag
// that is not one of the output limits.
bool IsFilterEligible(ServerType server, int datatype, const wxString& role);

// Decimals shown for a range of that span: 4 below 10, then one fewer per
// decade (rounded), never below 0. 5 gives 4, 10 gives 3, 100 gives 2.
int DigitsForSpan(double span);

// What the dialog is about to store, as far as the checks need it.
struct TagEditValues
{
    wxString role;           // empty when no identifier is chosen
    bool rangesShown = true; // false for a tag whose ranges and filter are hidden
    double minimum = 0.0;
    double maximum = 100.0;
    double idminimum = 0.0;
    double idmaximum = 100.0;
    bool filterOn = false;
    int filterKind = 0; // 0 moving average, 1 first-order lag
    int window = 4;
};

// Why the values cannot be stored, one sentence each; empty when they can.
// A range whose maximum is not above its minimum divides by zero in the
// loop's scaling, and a moving average over fewer than one sample in the
// value store's filter, so neither is ever stored.
std::vector<wxString> CheckTagEdit(const TagEditValues& values);
