#pragma once

// The part of an axis's range that is on view, as fractions 0 <= start < end <= 1
// of the full range. Every operation keeps that order; an inactive window
// reports the full range.
class plotZoomWindow
{
public:
    // Magnification limits of Zoom: from the full range to 1/512 of it.
    static constexpr double maxFactor = 512.0;

    void SetActive(bool active);
    bool IsActive() const { return active_; }

    // Back to the full range; false when it already was (the active flag is not looked at).
    bool Reset();
    // Stores a window; false (and nothing stored) unless 0 <= start < end <= 1.
    bool Set(double start, double end);
    // Doubles (step > 0) or halves the magnification around centre, a fraction
    // of the full range, and keeps the window inside 0..1. False when inactive,
    // for step 0 or when the magnification is already at its limit.
    bool Zoom(int step, double centre);
    // Moves the window by fraction of its width towards the end (direction > 0)
    // or the start, never past 0 or 1. False when inactive, for direction 0 or
    // when the window already touches that side.
    bool Scroll(int direction, double fraction);

    double GetStart() const { return active_ ? start_ : 0.0; }
    double GetEnd() const { return active_ ? end_ : 1.0; }
    double GetSpan() const { return active_ ? end_ - start_ : 1.0; }
    double GetFactor() const { return active_ ? 1.0 / (end_ - start_) : 1.0; }
    double GetCentre() const { return (start_ + end_) / 2.0; }

    // The stored window, also while inactive (a rubber band may set it then).
    double StoredStart() const { return start_; }
    double StoredEnd() const { return end_; }

private:
    bool active_ = false;
    double start_ = 0.0;
    double end_ = 1.0;
};
