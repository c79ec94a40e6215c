#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>

// What a model page of the case viewer shows, apart from its window: the five
// edited estimates with their limits, the read-outs and the zoom of its plot.

// One edited value of a model page.
struct ModelFieldSpec
{
    double minimum;
    double maximum;
    double step;
    int digits;
};

enum ModelField : int
{
    MODEL_FIELD_DELTA = 0,
    MODEL_FIELD_DELTA_PV,
    MODEL_FIELD_DEAD_TIME,
    MODEL_FIELD_TAU,
    MODEL_FIELD_DURATION,
    MODEL_FIELD_COUNT,
};

// The fields' limits in their order on the page.
const std::array<ModelFieldSpec, MODEL_FIELD_COUNT>& ModelFieldSpecs();
// The fields' labels; the first names the model ("DeltaCV", "DeltaExt1").
wxString ModelFieldLabel(ModelField field, const wxString& modelName);
// The unmeasured-disturbance page shows the main model's steps and duration
// for reference only: just its dead time and time constant are its own.
bool IsModelFieldEditable(ModelField field, const wxString& modelName);

// The read-outs as a person reads them: the count as a plain integer, the
// gain with three decimals in the user's locale.
wxString FormatUpdateCount(std::uint32_t updates);
wxString FormatModelGain(double gain);

// Zoom levels 1..5 of one axis; 2 on a fresh page. The plot's buttons that
// would leave the range are disabled, so the steps never do.
class ModelZoom
{
public:
    static constexpr int minLevel = 1;
    static constexpr int maxLevel = 5;

    int XLevel() const { return x_; }
    int YLevel() const { return y_; }
    void StepX(int delta) { x_ = Clamp(x_ + delta); }
    void StepY(int delta) { y_ = Clamp(y_ + delta); }
    bool CanZoomXOut() const { return x_ > minLevel; }
    bool CanZoomXIn() const { return x_ < maxLevel; }
    bool CanZoomYOut() const { return y_ > minLevel; }
    bool CanZoomYIn() const { return y_ < maxLevel; }

    // The x axis counts samples: 200 / level in whole samples (66 at 3).
    double XMaximum() const { return static_cast<double>(200 / x_); }
    // The y axis spans -3 / level .. 3 / level.
    double YExtent() const { return 3.0 / static_cast<double>(y_); }

private:
    static int Clamp(int level) { return level < minLevel ? minLevel : (level > maxLevel ? maxLevel : level); }

    int x_ = 2;
    int y_ = 2;
};
