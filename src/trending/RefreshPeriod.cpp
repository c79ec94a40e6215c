// Clamping of the trending pages' refresh periods.
#include "trending/RefreshPeriod.h"

#include <algorithm>
#include <cmath>

int ClampRefreshPeriod(long long milliseconds)
{
    return int(std::clamp<long long>(milliseconds, minimumRefreshPeriod, maximumRefreshPeriod));
}

int RefreshPeriodFromSeconds(double seconds)
{
    if (std::isnan(seconds))
        return defaultRefreshPeriod;
    // Clamped before the conversion, so that a huge value cannot overflow it.
    const double milliseconds = std::clamp(std::round(seconds * 1000.0), double(minimumRefreshPeriod),
                                           double(maximumRefreshPeriod));
    return int(milliseconds);
}
