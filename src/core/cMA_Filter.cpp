/*
 * Averages a stream of samples over a sliding window; Resize lays the kept samples out from index
 * 0, oldest first, so that Filter can carry on with them.
 */
#include "core/cMA_Filter.h"

#include <algorithm>

cMA_Filter::cMA_Filter(int windowLength)
    : n(std::max(windowLength, 0)), buffer(static_cast<std::size_t>(n))
{
}

double cMA_Filter::Filter(double x)
{
    // Also keeps n = 0 away from the remainders below.
    if (n == 0)
        return x;
    if (count == n)
    {
        sum -= buffer[head];
        head = (head + 1) % n;
        --count;
    }
    sum += x;
    buffer[(head + count) % n] = x;
    ++count;
    return sum / count;
}

void cMA_Filter::Resize(int windowLength)
{
    const int m = std::max(windowLength, 0);
    if (m == n)
        return;
    std::vector<double> resized(static_cast<std::size_t>(m));
    if (m < n)
    {
        // Skips the oldest: 5 samples from head 3, cut to m = 2, give (3 + 5 - 2) % 5 = 1.
        if (count > m)
            head = (head + count - m) % n;
        count = std::min(count, m);
        sum = 0.0;
        for (int i = 0; i < count; ++i)
        {
            resized[i] = buffer[(head + i) % n];
            sum += resized[i];
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
            resized[i] = buffer[(head + i) % n];
    }
    buffer = std::move(resized);
    n = m;
    head = 0;
}
