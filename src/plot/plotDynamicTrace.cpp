/*
 * Holds one trace's samples and reduces them to the short point list that Decimate returns. A live
 * AddPoint goes straight to buffer_, a paused one to pending_, and Resume moves that queue over in
 * order. MergePoints rebuilds the buffer from old and new samples sorted by time. Whatever changes
 * buffer_ sets dirty_, which tells Decimate that decimated_ is stale, so a new method that touches
 * the buffer must set it too.
 */
#include "plot/plotDynamicTrace.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Also the space the constructor reserves in decimated_, so Reduce can fill it without a
// reallocation.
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
        // buffer_ stays as it is, so dirty_ is not set and the cached curve remains valid.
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

std::size_t DynamicTrace::MergePoints(std::vector<plotDynamicPoint> points, std::size_t* alreadyHeld)
{
    const auto earlier = [](const plotDynamicPoint& a, const plotDynamicPoint& b) { return a.time < b.time; };
    // A trace file gives each row one time, that of the row's oldest sample.
    constexpr double sameTime = plotSameSampleTime;
    std::vector<double> heldTimes;
    heldTimes.reserve(buffer_.GetSize());
    for (std::uint64_t i = 0; i < buffer_.GetSize(); ++i)
        heldTimes.push_back(buffer_.Get(i).time);
    // AddPoint stores in arrival order, which need not be time order, and the binary search in
    // held needs sorted times.
    std::sort(heldTimes.begin(), heldTimes.end());
    const auto held = [&heldTimes](double time) {
        // Finds the first held time not before the window, then checks that it lies inside. For a
        // point at 10.000 s the search starts at 9.950 s: a sample at 9.960 s counts as held, one
        // at 10.060 s does not.
        const auto next = std::lower_bound(heldTimes.begin(), heldTimes.end(), time - sameTime);
        return next != heldTimes.end() && *next < time + sameTime;
    };

    std::stable_sort(points.begin(), points.end(), earlier);
    std::vector<plotDynamicPoint> added;
    std::size_t repeated = 0;
    for (const plotDynamicPoint& point : points) {
        // Left out without being counted as repeated.
        if (!std::isfinite(point.time))
            continue;
        // Compares with the last point accepted, not the last one seen. Points at 0, 40 and 80 ms
        // with nothing held give 0 and 80: 40 is too close to 0, but 80 is measured from 0 again.
        if (held(point.time) || (!added.empty() && point.time - added.back().time < sameTime)) {
            ++repeated;
            continue;
        }
        added.push_back(point);
    }
    // Set before the early return, so the caller gets the count even when no point is new.
    if (alreadyHeld != nullptr)
        *alreadyHeld = repeated;
    if (added.empty())
        return 0;

    // Each sample with whether it is one of the points.
    std::vector<std::pair<plotDynamicPoint, bool>> merged;
    merged.reserve(buffer_.GetSize() + added.size());
    for (std::uint64_t i = 0; i < buffer_.GetSize(); ++i)
        merged.emplace_back(buffer_.Get(i), false);
    for (const plotDynamicPoint& point : added)
        merged.emplace_back(point, true);
    std::stable_sort(merged.begin(), merged.end(),
                     [&earlier](const auto& a, const auto& b) { return earlier(a.first, b.first); });
    // The oldest samples that will not fit. With a capacity of 1000, 990 held and 30 added, 1020
    // are merged and the first 20 go; added points among those 20 are not counted in kept.
    const std::size_t dropped =
        merged.size() > buffer_.GetCapacity() ? merged.size() - std::size_t(buffer_.GetCapacity()) : 0;
    std::size_t kept = 0;
    buffer_.Clear();
    for (std::size_t i = 0; i < merged.size(); ++i) {
        buffer_.Push(merged[i].first);
        if (i >= dropped && merged[i].second)
            ++kept;
    }
    dirty_ = true;
    return kept;
}

const std::vector<plotDynamicPoint>& DynamicTrace::Decimate(std::uint64_t first, std::uint64_t count,
                                                            std::uint64_t limit)
{
    // dirty_ starts true, so the first call computes. The returned reference is to the cache
    // itself, whose contents change with the next recomputation.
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
    // There is room for every sample, so they are copied unreduced. Below this point count is
    // greater than m.
    if (m >= count) {
        for (std::uint64_t i = 0; i < count; ++i)
            decimated_.push_back(at(i));
        return;
    }
    decimated_.push_back(at(0));
    // A limit of 1 gives the first sample only; a limit of 2 skips the buckets and gives the first
    // and last.
    if (m == 1)
        return;
    if (m > 2) {
        // The samples between the first and last are split into m - 2 buckets. With count 10 and m
        // 4, every is 4 and the buckets start at 1 and 5, covering samples 1 to 4 and 5 to 8;
        // sample 9 is the last.
        const double every = double(count - 2) / double(m - 2);
        const auto bucketStart = [&](std::uint64_t b) { return std::uint64_t(std::floor(b * every)) + 1; };
        plotDynamicPoint previous = at(0);
        for (std::uint64_t b = 0; b + 2 < m; ++b) {
            // The mean of the next bucket is the third corner of the triangle.
            const std::uint64_t nextFrom = bucketStart(b + 1);
            // Without the limit the final bucket would read past the range: in that example
            // bucketStart(3) is 13, cut to 10, so the mean is sample 9 alone.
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
            // Below zero, so that a flat stretch, where each area is 0, still yields its first
            // sample.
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
            // The chosen point is the first corner for the next bucket, so buckets must be handled
            // in order.
            previous = chosen;
        }
    }
    decimated_.push_back(at(count - 1));
}
