#pragma once

#include <wx/string.h>

#include <vector>

// What a signal box of the diagram shows: one input of one loop, chosen by a
// signal number into SignalRoleNames.

// "PV", "SP", "CV", "EXT1" .. "EXT5": the signal numbers' short names, also
// the choices of the box's "Change signal" dialog.
const std::vector<wxString>& SignalRoleNames();

// The short name of a signal number; "?" followed by the number for a number
// that has none (never written by the program).
wxString SignalRoleName(int signalNumber);

// The loop signal (SignalIndex) that a signal number shows: 0 PV_In, 1 SP_In,
// 2 CV_In, 3..6 Ext1_In..Ext4_In, any other number Ext5_In. CV_Out is never shown.
int SignalIndexOfBox(int signalNumber);

// The box's text: the value with two decimals in the user's locale, no
// thousands separators, then a blank and the units when there are any.
wxString SignalBoxText(double value, const wxString& units);

// The box's tool tip: "Loop: %i\nSignal: %s".
wxString SignalBoxToolTip(int loop, int signalNumber);
