/*
 * Keeps the visible part of an axis as two fractions and changes it by direct setting, zooming or
 * scrolling. Rejected input leaves the stored pair untouched, and the boolean results say whether
 * a call was carried out. Zoom and Scroll work only on an active window, while Set and Reset do
 * not look at the flag.
 */
#include "plot/plotZoomWindow.h"

#include <algorithm>
#include <cmath>

void plotZoomWindow::SetActive(bool active)
{
    if (active == active_)
        return;
    // Switching the flag either way discards the stored window, so a window stored by Set before
    // activation is lost; activate first, then call Set.
    active_ = active;
    start_ = 0.0;
    end_ = 1.0;
}

bool plotZoomWindow::Reset()
{
    if (start_ == 0.0 && end_ == 1.0)
        return false;
    start_ = 0.0;
    end_ = 1.0;
    return true;
}

bool plotZoomWindow::Set(double start, double end)
{
    if (!std::isfinite(start) || !std::isfinite(end) || start < 0.0 || start >= end || end > 1.0)
        return false;
    start_ = start;
    end_ = end;
    return true;
}

bool plotZoomWindow::Zoom(int step, double centre)
{
    if (!active_ || step == 0 || !std::isfinite(centre))
        return false;
    // A window 0.25..0.5 has factor 4, so a positive step asks for 8 and a negative one for 2.
    const double factor = 1.0 / (end_ - start_);
    const double wanted = std::clamp(step > 0 ? factor * 2.0 : factor / 2.0, 1.0, maxFactor);
    // The factor comes back from a difference of fractions; compare it with a
    // tolerance so that a window at the limit is recognised as being there.
    if (std::fabs(wanted - factor) <= factor * 1e-9)
        return false;
    const double width = 1.0 / wanted;
    double start = centre - width / 2.0;
    double end = start + width;
    // Shifts the window instead of cutting it, so the width survives: centre 0.1 with width 0.5
    // gives -0.15..0.35, stored as 0..0.5.
    if (start < 0.0) {
        start = 0.0;
        end = width;
    } else if (end > 1.0) {
        end = 1.0;
        start = 1.0 - width;
    }
    start_ = start;
    end_ = end;
    return true;
}

bool plotZoomWindow::Scroll(int direction, double fraction)
{
    if (!active_ || direction == 0)
        return false;
    const double width = end_ - start_;
    const double step = width * fraction;
    if (!std::isfinite(step) || step < 0.0)
        return false;
    if (direction > 0) {
        if (end_ == 1.0)
            return false;
        // Snaps to exactly 1.0, which the equality test above needs to recognise the edge next
        // time.
        end_ = step >= 1.0 - end_ ? 1.0 : end_ + step;
        start_ = end_ - width;
    } else {
        if (start_ == 0.0)
            return false;
        start_ = step >= start_ ? 0.0 : start_ - step;
        end_ = start_ + width;
    }
    return true;
}
