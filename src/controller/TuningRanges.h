#pragma once

// The one range of each tuning parameter that has a fixed one: the loop's
// validation refuses a value outside it, and the property page offers no
// value outside it, so every value the page lets through is one the loop
// takes. Bounds are included.
struct TuningRange
{
    double minimum;
    double maximum;

    bool Holds(double value) const { return value >= minimum && value <= maximum; } // false for NaN
};

namespace tuningRange
{
inline constexpr TuningRange updateInterval{0.1, 1000.0};   // seconds
inline constexpr TuningRange laguerrePole{0.1, 1.0};
inline constexpr TuningRange predictionHorizon{5, 100};     // updates; see MinimumPredictionHorizon
inline constexpr TuningRange controlRate{0.5, 1.5};
inline constexpr TuningRange normRate{1.0, 20.0};
inline constexpr TuningRange distGainFactor{0.0, 3.0};
inline constexpr TuningRange pvFilter{0.0, 0.9};
inline constexpr TuningRange spFilter{0.0, 0.99};
inline constexpr TuningRange cvFilter{0.0, 0.9};
inline constexpr TuningRange modelErrorFilter{0.0, 0.9};
inline constexpr TuningRange integralFactor{0.0, 1.0};
inline constexpr TuningRange rlsDeadBand{0.0, 1.0};
inline constexpr TuningRange learningEndFactor{0.0, 1.0};
inline constexpr TuningRange signalDelay{0, 100};            // updates
// A model's estimates. The loop also checks them against the update
// interval (updates per dead time and time constant), which no fixed range
// can say; the page leaves that to the deploy's check.
// The outer ends are what 60 updates at the longest interval allow.
inline constexpr TuningRange deadTime{0.0, 57000.0};        // seconds
inline constexpr TuningRange timeConstant{1.0, 60000.0};    // seconds
inline constexpr TuningRange slopeDuration{0.1, 6400.0};    // seconds; the loop wants it above 0
// Page limits the loop does not check.
inline constexpr TuningRange distDeadTime{0.0, 10000.0};    // seconds
inline constexpr TuningRange distTau{0.0, 10000.0};         // seconds
inline constexpr TuningRange extThreshold{0.0, 50.0};       // percent of the signal range
} // namespace tuningRange

// The fixed range of each row of the loop's property page that has one, by
// the row's key; a model's estimates by their sub-row's key ("deadtime",
// "timeconstant", "slopeduration"). The page takes its limits from here.
// Rows limited by a signal's range (output limits, thresholds, the model
// steps) and the prediction horizon's lower end are not in it.
struct PageRowRange
{
    const char* key;
    TuningRange range;
};
inline constexpr PageRowRange pageRowRanges[] = {
    {"updateinterval", tuningRange::updateInterval},
    {"laguerrepole", tuningRange::laguerrePole},
    {"predictionhorizon", tuningRange::predictionHorizon},
    {"controlrate", tuningRange::controlRate},
    {"normrate", tuningRange::normRate},
    {"deadtime", tuningRange::deadTime},
    {"timeconstant", tuningRange::timeConstant},
    {"slopeduration", tuningRange::slopeDuration},
    {"distgainfactor", tuningRange::distGainFactor},
    {"udistdt", tuningRange::distDeadTime},
    {"udisttau", tuningRange::distTau},
    {"extthreshold", tuningRange::extThreshold},
    {"pvintfilter", tuningRange::pvFilter},
    {"spintfilter", tuningRange::spFilter},
    {"cvintfilter", tuningRange::cvFilter},
    {"modelerrorfilter", tuningRange::modelErrorFilter},
    {"integralfactor", tuningRange::integralFactor},
    {"ext1signaldelay", tuningRange::signalDelay},
    {"ext2signaldelay", tuningRange::signalDelay},
    {"ext3signaldelay", tuningRange::signalDelay},
};
// The range of a page row by its key; a key without one is a programming
// error (asserted) and gives an empty range.
TuningRange PageRowRangeOf(const char* key);

// The loop's own output limits leave the output room only with the maximum
// above the minimum: the loop and its page refuse limits entered otherwise.
// (Limits that come from the plant keep the move's rule that the lower one
// wins when they cross.) False for NaN.
inline bool OutputLimitsOrdered(double maximum, double minimum)
{
    return maximum > minimum;
}

// The shortest prediction horizon the loop takes with a CV dead time and an
// update interval: it must reach beyond the dead time by more than two
// updates. Never below the fixed minimum; 0 for an interval the loop refuses
// anyway (not a number, or not above 0).
int MinimumPredictionHorizon(double deadTime, double updateInterval);
