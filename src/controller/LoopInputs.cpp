/*
 * The three readers share one conversion and turn its failure into 0 or false, so a caller cannot
 * tell a missing signal from a real zero.
 */
#include "controller/LoopInputs.h"

#include "core/AnyValue.h"

#include <climits>
#include <cmath>

double InputAsDouble(const wxAny& value)
{
    double number = 0.0;
    if (!AnyToDouble(value, number))
        return 0.0;
    return number;
}

int InputAsInteger(const wxAny& value)
{
    double number = 0.0;
    if (!AnyToDouble(value, number))
        return 0;
    // Tested before the cast, since converting an out-of-range double to int is undefined.
    if (!std::isfinite(number) || number < INT_MIN || number > INT_MAX)
        return 0;
    return static_cast<int>(std::trunc(number));
}

bool InputAsBool(const wxAny& value)
{
    double number = 0.0;
    return AnyToDouble(value, number) && number != 0.0 && !std::isnan(number);
}

double ClampFilterFactor(double factor)
{
    constexpr double strongest = 0.95;
    // Written negated to catch NaN, which fmin would turn into 0.95.
    if (!(factor > 0.0))
        return 0.0;
    return std::fmin(factor, strongest);
}
