/*
 * Manages the trend window's traces and keeps its pause state, value axis and cursors in step with
 * them. The window owns the traces; valueAxisTrace_ and menuTrace_ only refer to them, so each
 * removal has to adjust both. Samples enter through the DynamicTrace pointers that AddTrace hands
 * out, while PauseAll and ResumeAll switch every trace together with paused_. Fit and the position
 * queries then read the trace buffers. Axes()[0] is the time axis and Axes()[1] the value axis
 * throughout.
 */
#include "plot/plotDynamicWindow.h"

#include "plot/plotAxis.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Marks a cursor that is not set and a position that has no time. It compares unequal even to
// itself, so test for it with std::isnan.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

plotDynamicWindow::plotDynamicWindow(wxWindow* parent, wxWindowID id, std::uint64_t capacity, bool valueAxisLeft,
                                     const wxPoint& pos, const wxSize& size, long style)
    : plotBaseWindow(parent, id, pos, size, style)
    , capacity_(std::clamp(capacity, minimumCapacity, maximumCapacity))
    , legendFont_(wxFontInfo(FromDIP(12)))
    , cursorA_(notANumber)
    , cursorB_(notANumber)
{
    auto* timeAxis = new plotAxis(this, wxHORIZONTAL, 0.0, wxString(), 1, plotAxisTimeOfDay, false);
    // The axis holds sample positions; its labels show the samples' clock times.
    timeAxis->SetLabelValueMap([this](double position) { return TimeAtPosition(position); });
    // The order of the two push_back calls matters: GetAxis, Fit and GetVisiblePositions find the
    // axes by index.
    Axes().push_back(timeAxis);
    Axes().push_back(new plotAxis(this, wxVERTICAL, valueAxisLeft ? 0.0 : 1.0, wxString(), 1, plotAxisNumber, true));
    SetScrollStep(0.5);
    SetMargins(0.05, 0.05, 0.92, 0.95);
    // Needs both axes in place, since it sets up the value axis through GetAxis(1). The same holds
    // for Fit below.
    SetValueAxisTrace(-1);
    BindMouse();
    BindMenu();
    Fit();
}

plotDynamicWindow::~plotDynamicWindow()
{
    // wxWidgets requires a window to give up the mouse capture before it is destroyed.
    if (HasCapture())
        ReleaseMouse();
    traces_.clear();
    ResetPaletteIndex();
}

DynamicTrace* plotDynamicWindow::AddTrace(const wxString& name, const wxString& tag, const wxColour& colour,
                                          bool visible, double minimum, double maximum, const wxString& units,
                                          const wxString& source)
{
    const wxColour pen = colour.IsOk() ? colour : NextPaletteColour();
    auto trace = std::make_unique<DynamicTrace>(capacity_, name, tag, pen, visible, minimum, maximum, units, source);
    // Keeps the new trace in line with paused_; otherwise its samples would move while the others
    // stand still.
    if (paused_)
        trace->Pause();
    traces_.push_back(std::move(trace));
    // The pointer stays valid while the list grows, because the vector moves only the unique_ptrs.
    // It ends with the trace's removal.
    return traces_.back().get();
}

DynamicTrace* plotDynamicWindow::GetTrace(std::size_t i) const
{
    return i < traces_.size() ? traces_[i].get() : nullptr;
}

void plotDynamicWindow::RemoveTrace(std::size_t i)
{
    if (i < traces_.size())
        RemoveTrace(traces_[i].get());
}

void plotDynamicWindow::RemoveTrace(DynamicTrace* trace)
{
    // Compares addresses only, so a pointer is not followed before it is known to be in the list.
    const auto found = std::find_if(traces_.begin(), traces_.end(),
                                    [&](const auto& owned) { return owned.get() == trace; });
    if (!trace || found == traces_.end())
        return;
    // Taken before the erase, which invalidates the iterator. If the axis follows trace 3 and
    // trace 1 goes, valueAxisTrace_ becomes 2, which is still the same trace.
    const int index = int(found - traces_.begin());
    // The trace is about to be destroyed, and GetMenuTrace would return a dangling pointer.
    if (menuTrace_ == trace)
        menuTrace_ = nullptr;
    traces_.erase(found);
    // The value axis keeps following the same trace, or none when it went.
    if (valueAxisTrace_ == index)
        SetValueAxisTrace(-1);
    else if (valueAxisTrace_ > index)
        --valueAxisTrace_;
}

void plotDynamicWindow::RemoveAllTraces()
{
    traces_.clear();
    menuTrace_ = nullptr;
    if (valueAxisTrace_ != -1)
        SetValueAxisTrace(-1);
    ResetPaletteIndex();
}

bool plotDynamicWindow::HasTrace(const DynamicTrace* trace) const
{
    return trace && std::any_of(traces_.begin(), traces_.end(), [&](const auto& owned) { return owned.get() == trace; });
}

void plotDynamicWindow::PauseAll()
{
    if (paused_)
        return;
    paused_ = true;
    for (const auto& trace : traces_)
        trace->Pause();
}

void plotDynamicWindow::ResumeAll()
{
    if (!paused_)
        return;
    for (const auto& trace : traces_)
        trace->Resume();
    paused_ = false;
    // The queued samples shift what stands at each position, so the old cursors would now mark
    // other samples.
    cursorA_ = cursorB_ = notANumber;
    Refresh();
}

void plotDynamicWindow::TogglePause()
{
    if (paused_)
        ResumeAll();
    else
        PauseAll();
    // Sent after the switch, so the event's integer is the new state: 1 paused, 0 live. Handlers
    // run before this method returns.
    wxCommandEvent event(PlotPauseEventType, GetId());
    event.SetEventObject(this);
    event.SetInt(paused_ ? 1 : 0);
    GetEventHandler()->ProcessEvent(event);
}

void plotDynamicWindow::SetValueAxisTrace(int i)
{
    const DynamicTrace* trace = i >= 0 ? GetTrace(std::size_t(i)) : nullptr;
    // An index without a trace leaves both the axis and the current choice as they were.
    if (i >= 0 && !trace)
        return;
    valueAxisTrace_ = i;
    plotAxis* axis = GetAxis(1);
    if (trace) {
        axis->SetColour(trace->colour);
        axis->SetMin(trace->minimum);
        axis->SetMax(trace->maximum);
        axis->SetName(trace->units);
    } else {
        axis->SetColour(GetForegroundColour());
        axis->SetMin(0.0);
        axis->SetMax(1.0);
        axis->SetName(wxString());
    }
    Refresh();
}

void plotDynamicWindow::Fit()
{
    if (paused_)
        return;
    plotAxis* timeAxis = GetAxis(0);
    timeAxis->SetMin(0.0);
    timeAxis->SetMax(double(capacity_));
    // Starting from the opposite ends lets the first trace set both limits. Traces spanning 2 to 8
    // and -1 to 5 give -1 to 8.
    double lowest = DBL_MAX, highest = -DBL_MAX;
    bool any = false;
    for (const auto& trace : traces_) {
        if (!trace->visible || trace->GetSize() == 0)
            continue;
        lowest = std::min(lowest, trace->GetBuffer().GetSmallest());
        highest = std::max(highest, trace->GetBuffer().GetLargest());
        any = true;
    }
    plotAxis* valueAxis = GetAxis(1);
    // Without a visible trace that holds samples the two limits are still at their starting values
    // and cannot serve as a range.
    if (any)
        valueAxis->SetDataRange(lowest, highest);
    else
        valueAxis->SetDataRange(-1.0, 1.0);
    timeAxis->UpdateRange();
    valueAxis->UpdateRange();
    Refresh();
}

plotAxis* plotDynamicWindow::GetAxis(unsigned char index)
{
    return Axes()[index == 0 ? 0 : 1];
}

std::uint64_t plotDynamicWindow::GetRecordedCount() const
{
    std::uint64_t recorded = 0;
    // Hidden traces count as well. Traces with 300 and 1200 samples give 1200; without traces the
    // result is 0.
    for (const auto& trace : traces_)
        recorded = std::max(recorded, trace->GetSize());
    return recorded;
}

plotVisiblePositions plotDynamicWindow::GetVisiblePositions() const
{
    // Read from Axes() because GetAxis is not const.
    const plotAxis* timeAxis = Axes()[0];
    const plotZoomWindow& zoom = timeAxis->ZoomWindow();
    return plotComputeVisiblePositions(timeAxis->GetRangeMin(), timeAxis->GetRangeMax(), zoom.IsActive(),
                                       zoom.StoredStart(), zoom.StoredEnd(), capacity_);
}

void plotDynamicWindow::GetValuesAt(double position, std::vector<double>& values, std::vector<double>& times) const
{
    values.clear();
    times.clear();
    for (const auto& trace : traces_) {
        // A hidden trace leaves no entry, so an index into the results is not a trace index: with
        // the second of three traces hidden, values[1] belongs to the third.
        if (!trace->visible)
            continue;
        const plotDynamicPoint point = plotSampleNear(*trace, capacity_, position);
        values.push_back(point.value);
        times.push_back(point.time);
    }
}

double plotDynamicWindow::TimeAtPosition(double position) const
{
    // One trace has to speak for all: the first visible one with samples supplies the clock times,
    // so hiding or removing it can change the axis labels.
    for (const auto& trace : traces_)
        if (trace->visible && trace->GetSize() > 0)
            return plotTimeAtPosition(*trace, capacity_, position);
    return notANumber;
}

void plotDynamicWindow::NotifyChanged()
{
    wxCommandEvent event(PlotChangedEventType, GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}
