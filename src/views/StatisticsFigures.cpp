// The statistics page's texts and gauge positions.
#include "views/StatisticsFigures.h"

#include "views/ValueFormats.h"

#include <cmath>

// Turns a usage share and a control-error deviation into page texts and gauge positions.
wxString UsageText(double usage)
{
    return FormatFixed(usage * 100.0, 2) + " %";
}

int UsageGauge(double usage)
{
    return static_cast<int>(std::lround(usage * 100.0));
}

wxString DeviationText(double deviation)
{
    return FormatFixed(deviation, 3);
}

double DeviationScore(double deviation, double target)
{
    // The target must not be zero. Both branches give 50 at c = 1; c = 1.5 gives 45.
    const double c = deviation / target;
    return c < 1.0 ? 100.0 - 50.0 * c : 50.0 - 10.0 * (c - 1.0);
}

int ScoreGauge(double deviation, double target)
{
    return static_cast<int>(std::lround(DeviationScore(deviation, target)));
}
