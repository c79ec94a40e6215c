#pragma once

#include <vector>

// Moving average over the last n samples, kept in a ring with a running sum
// so that every step costs the same whatever the window. It does not lock;
// its owner serialises the calls.
class cMA_Filter
{
public:
    // A negative window is taken as 0 (the filter then passes samples through).
    explicit cMA_Filter(int windowLength);
    virtual ~cMA_Filter() = default;

    // Adds a sample and returns the mean of the samples held (up to n).
    double Filter(double x);
    // Changes the window length, keeping the newest samples.
    void Resize(int windowLength);

    int WindowLength() const { return n; }

private:
    int n;
    int head = 0;  // index of the oldest sample
    int count = 0; // samples held
    double sum = 0.0;
    std::vector<double> buffer;
};
