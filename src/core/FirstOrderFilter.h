#pragma once

// First-order lag, one step per sample: y += (1 - e^(-dt/tau)) (x - y).
// The first sample passes through and primes it. It does not lock; its owner
// serialises the calls.
struct FirstOrderFilter
{
    double dt = 1.0;  // sample time, seconds
    double tau = 1.0; // time constant, seconds
    bool primed = false;
    double y = 0.0;   // last output

    double Filter(double x);
    // Takes both only when 0.1 <= dt <= 10, tau >= 0.1 and dt <= tau;
    // otherwise keeps the present values and returns false.
    bool SetParameters(double sampleTime, double timeConstant);
};
