/*
 * Works out the shortest prediction horizon for a dead time and update interval, and finds a page
 * row's fixed range by its key.
 */
#include "controller/TuningRanges.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

int MinimumPredictionHorizon(double deadTime, double updateInterval)
{
    if (!(updateInterval > 0.0))
        return 0;
    // Whole updates as the validation counts them: the integer part of x + 0.5.
    const double deadTimeUpdates = std::trunc(deadTime / updateInterval + 0.5);
    const double minimum = static_cast<double>(tuningRange::predictionHorizon.minimum);
    if (std::isnan(deadTimeUpdates))
        return static_cast<int>(minimum);
    // 10 s of dead time at 2 s is 5 updates, giving 8; no dead time gives 3, raised to 5. The
    // upper clamp keeps the cast within int.
    return static_cast<int>(std::clamp(deadTimeUpdates + 3.0, minimum, static_cast<double>(INT_MAX)));
}

TuningRange PageRowRangeOf(const char* key)
{
    for (const PageRowRange& row : pageRowRanges)
        if (std::strcmp(row.key, key) == 0)
            return row.range;
    wxFAIL_MSG(wxString("No range for the page row ") + key);
    return {0.0, 0.0};
}
