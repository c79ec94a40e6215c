#pragma once

#include <wx/string.h>

// The statistics page's figures from a loop's usage share and control-error
// deviation: the texts and the gauge positions (0..100, -1 or less meaning
// no value line).

// The usage share 0..1 as per cent with two decimals and " %": 0.875 gives
// "87.50 %".
wxString UsageText(double usage);
// The usage gauge: per cent rounded half away from zero.
int UsageGauge(double usage);

// The deviation with three decimals.
wxString DeviationText(double deviation);

// The score of a deviation against the target (the target's control keeps
// it at 0.1 or more): c = deviation / target; 100 - 50 c below 1, else
// 50 - 10 (c - 1). At c = 6 it reaches 0, beyond it goes negative.
double DeviationScore(double deviation, double target);
// The score gauge: the score rounded half away from zero.
int ScoreGauge(double deviation, double target);
