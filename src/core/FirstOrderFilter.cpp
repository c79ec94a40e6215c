#include "core/FirstOrderFilter.h"

#include <cmath>

namespace
{
// Outputs this close to zero are flushed to zero so that a decaying signal
// settles at 0 instead of crawling through denormals. The bound is the
// single-precision 1e-8, as stored settings and earlier outputs expect.
constexpr double kFlushToZero = static_cast<double>(1e-8f);
}

double FirstOrderFilter::Filter(double x)
{
    const double b = tau > 0.0 ? std::exp(-dt / tau) : 0.0;
    if (!primed)
    {
        primed = true;
        y = x;
        return x;
    }
    y = (1.0 - b) * x + b * y;
    if (y > -kFlushToZero && y < kFlushToZero)
        y = 0.0;
    return y;
}

bool FirstOrderFilter::SetParameters(double sampleTime, double timeConstant)
{
    // Written so that NaN fails the check as well.
    if (!(sampleTime <= 10.0 && sampleTime >= 0.1 && timeConstant >= 0.1 && sampleTime <= timeConstant))
        return false;
    dt = sampleTime;
    tau = timeConstant;
    return true;
}
