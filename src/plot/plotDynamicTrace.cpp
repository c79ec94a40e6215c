#include "plot/plotDynamicTrace.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint64_t maxDecimatedPoints = 1000;

} // namespace

DynamicTrace::DynamicTrace(std::uint64_t capacity, const wxString& traceName, const wxString& traceTag,
                           const wxColour& traceColour, bool shown, double low, double high,
                           const wxString& traceUnits, const wxString& traceSource)
    : name(traceName)
    , tag(traceTag)
    , source(traceSource)
    , units(traceUnits)
    , colour(traceColour)
    , visible(shown)
    , minimum(low)
    , maximum(high)
    , buffer_(capacity)
{
    decimated_.reserve(maxDecimatedPoints);
}

void DynamicTrace::AddPoint(const plotDynamicPoint& point)
{
    if (paused_) {
        if (pending_.size() >= buffer_.GetCapacity())
            pending_.pop_front();
        pending_.push_back(point);
        return;
    }
    buffer_.Push(point);
    dirty_ = true;
}

void DynamicTrace::Resume()
{
    if (!paused_)
        return;
    paused_ = false;
    if (pending_.empty())
        return;
    for (const plotDynamicPoint& point : pending_)
        buffer_.Push(point);
    pending_.clear();
    dirty_ = true;
}

void DynamicTrace::Clear()
{
    buffer_.Clear();
    dirty_ = true;
}

const std::vector<plotDynamicPoint>& DynamicTrace::Decimate(std::uint64_t first, std::uint64_t count,
                                                            std::uint64_t limit)
{
    if (dirty_ || first != decimatedFirst_ || count != decimatedCount_ || limit != decimatedLimit_) {
        decimatedFirst_ = first;
        decimatedCount_ = count;
        decimatedLimit_ = limit;
        dirty_ = false;
        decimated_.clear();
        Reduce(first, count, limit);
    }
    return decimated_;
}

void DynamicTrace::Reduce(std::uint64_t first, std::uint64_t count, std::uint64_t limit)
{
    // Only samples the buffer holds.
    count = first < buffer_.GetSize() ? std::min(count, buffer_.GetSize() - first) : 0;
    if (count == 0 || limit == 0)
        return;
    const std::uint64_t m = std::min(limit, maxDecimatedPoints);
    const auto at = [&](std::uint64_t relative) { return buffer_.Get(first + relative); };
    if (m >= count) {
        for (std::uint64_t i = 0; i < count; ++i)
            decimated_.push_back(at(i));
        return;
    }
    decimated_.push_back(at(0));
    if (m == 1)
        return;
    if (m > 2) {
        const double every = double(count - 2) / double(m - 2);
        const auto bucketStart = [&](std::uint64_t b) { return std::uint64_t(std::floor(b * every)) + 1; };
        plotDynamicPoint previous = at(0);
        for (std::uint64_t b = 0; b + 2 < m; ++b) {
            // The mean of the next bucket is the third corner of the triangle.
            const std::uint64_t nextFrom = bucketStart(b + 1);
            const std::uint64_t nextTo = std::min(bucketStart(b + 2), count);
            double meanTime = 0.0, meanValue = 0.0;
            for (std::uint64_t i = nextFrom; i < nextTo; ++i) {
                meanTime += at(i).time;
                meanValue += at(i).value;
            }
            if (nextTo > nextFrom) {
                meanTime /= double(nextTo - nextFrom);
                meanValue /= double(nextTo - nextFrom);
            }
            double largestArea = -1.0;
            plotDynamicPoint chosen = previous;
            for (std::uint64_t i = bucketStart(b); i < nextFrom; ++i) {
                const plotDynamicPoint p = at(i);
                const double area = std::fabs((previous.time - meanTime) * (p.value - previous.value)
                                              - (previous.time - p.time) * (meanValue - previous.value));
                if (area > largestArea) {
                    largestArea = area;
                    chosen = p;
                }
            }
            decimated_.push_back(chosen);
            previous = chosen;
        }
    }
    decimated_.push_back(at(count - 1));
}
