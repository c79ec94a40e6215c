#pragma once

#include <cmath>
#include <cstddef>
#include <deque>

// PV(s)/CV(s) = gain e^(-deadTime s) / (tau s + 1), in percent of the
// signals' ranges 0..100, advanced exactly between samples of the output.
class FirstOrderPlant
{
public:
    FirstOrderPlant(double gain, double tauS, double deadTimeS, double stepS, double start)
        : gain_(gain), decay_(std::exp(-stepS / tauS)), pv_(start),
          delayed_(static_cast<std::size_t>(std::lround(deadTimeS / stepS)), start / gain)
    {
    }
    double Step(double cv)
    {
        delayed_.push_back(cv);
        const double input = delayed_.front();
        delayed_.pop_front();
        pv_ = decay_ * pv_ + (1.0 - decay_) * gain_ * input;
        return pv_;
    }
    double Pv() const { return pv_; }

private:
    double gain_;
    double decay_;
    double pv_;
    std::deque<double> delayed_;
};
