#pragma once

#include "plot/plotCircularBuffer.h"

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <deque>
#include <vector>

// Samples of different traces taken within this time (in days: 50 ms) are of
// one sampling pass; those of one trace lie a refresh period (100 ms and
// more) apart.
inline constexpr double plotSameSampleTime = 0.05 / 86400.0;

// One trace of the trend window: what it is called and how it is drawn, its
// samples in a ring buffer of the window's capacity, and the samples that
// arrived while it was paused.
class DynamicTrace
{
public:
    DynamicTrace(std::uint64_t capacity, const wxString& name, const wxString& tag, const wxColour& colour,
                 bool visible, double minimum, double maximum, const wxString& units, const wxString& source);
    DynamicTrace(const DynamicTrace&) = delete;
    DynamicTrace& operator=(const DynamicTrace&) = delete;

    // Display name: legend, cursor read-out, second half of a trace file's column header.
    wxString name;
    // Short key: first half of the column header; an import matches columns on it.
    wxString tag;
    // Reference of the plotted signal, kept by the owner.
    wxString source;
    // Appended to values in the read-out; the value axis's name while it follows this trace.
    wxString units;
    wxString description;
    wxColour colour;
    bool visible = true;
    // The trace's own scale: minimum at the bottom of the value window, maximum at its top.
    double minimum = 0.0;
    double maximum = 1.0;
    // Where the last render drew the name; the context menu's hit test.
    wxRect legendBox;

    // While paused the point waits in the pending list, otherwise it goes
    // into the buffer. The pending list keeps at most a buffer's worth: older
    // points would be overwritten on resume anyway.
    void AddPoint(const plotDynamicPoint& point);
    void Pause() { paused_ = true; }
    // Appends the pending points in arrival order.
    void Resume();
    bool IsPaused() const { return paused_; }
    const std::deque<plotDynamicPoint>& GetPendingPoints() const { return pending_; }

    // Empties the buffer (and its extremes); the pending points stay.
    void Clear();
    // Puts the points among the samples in the order of their times, each at
    // its own time: a point whose time the trace already holds (within 50
    // ms: a trace file gives a row one time for all its traces) is left out, so that data
    // imported twice, or exported and read back, is drawn once. When more
    // samples than the buffer holds result, the oldest go. How many of the
    // points the buffer keeps; how many were left out as held already goes
    // to `alreadyHeld` when one is passed.
    std::size_t MergePoints(std::vector<plotDynamicPoint> points, std::size_t* alreadyHeld = nullptr);
    const DynamicPointCircularBuffer& GetBuffer() const { return buffer_; }
    std::uint64_t GetSize() const { return buffer_.GetSize(); }
    const plotDynamicPoint& Get(std::uint64_t i) const { return buffer_.Get(i); }

    // Reduces the samples first .. first + count - 1 to at most min(limit,
    // 1000) points by largest-triangle-three-buckets, keeping the first and
    // the last; the result is cached until the samples or the arguments change.
    const std::vector<plotDynamicPoint>& Decimate(std::uint64_t first, std::uint64_t count, std::uint64_t limit);
    const std::vector<plotDynamicPoint>& GetDecimatedPoints() const { return decimated_; }

private:
    void Reduce(std::uint64_t first, std::uint64_t count, std::uint64_t limit);

    bool paused_ = false;
    bool dirty_ = true;
    std::uint64_t decimatedFirst_ = 0;
    std::uint64_t decimatedCount_ = 0;
    std::uint64_t decimatedLimit_ = 0;
    std::vector<plotDynamicPoint> decimated_;
    std::deque<plotDynamicPoint> pending_;
    DynamicPointCircularBuffer buffer_;
};
