#pragma once

#include <climits>
#include <cmath>

// Every computed coordinate reaches the device through this conversion: the
// nearest integer (halves away from zero), saturated to the 32-bit range, so a
// point far outside a zoomed plot never wraps around to the other side. A value
// that is not a number has no place on the surface; it maps to 0 and callers
// that can meet one skip it before converting.
inline int plotToPixel(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(std::lround(value));
}
