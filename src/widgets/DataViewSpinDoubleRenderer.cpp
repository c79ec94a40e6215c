/*
 * Shows a double as text in a data view cell and edits it in a spin control set up afresh for each
 * edit. SetValue stores the number that Render and GetValue use, while CreateEditorCtrl works from
 * the value handed to it. ApplyRowRange may replace the bounds by those of the selected row, and
 * the span it leaves decides the step. Cell and editor both take their decimals from DecimalsFor,
 * so opening the editor does not round what the cell showed.
 */
#include "widgets/DataViewSpinDoubleRenderer.h"

#include <wx/numformatter.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <cmath>

namespace
{
// A variant that Convert cannot handle, such as a null one, leaves the starting 0.
double AsDouble(const wxVariant& variant)
{
    double number = 0;
    variant.Convert(&number);
    return number;
}
}

DataViewSpinDoubleRenderer::DataViewSpinDoubleRenderer(double minimum, double maximum, int digits,
                                                       wxDataViewCellMode mode, int align)
    : wxDataViewCustomRenderer("double", mode, align), digits_(digits), minimum_(minimum), maximum_(maximum)
{
}

void DataViewSpinDoubleRenderer::SetRangeColumns(int minimumColumn, int maximumColumn)
{
    minimumColumn_ = minimumColumn;
    maximumColumn_ = maximumColumn;
}

int DataViewSpinDoubleRenderer::DecimalsFor(double x) const
{
    if (digits_ >= 0)
        return digits_;
    // Magnitudes under 10 get four decimals. Infinity and NaN leave here too, as their logarithm
    // has no whole number to round to.
    const double magnitude = std::fabs(x);
    if (magnitude < 10 || !std::isfinite(magnitude))
        return 4;
    // Larger numbers lose a decimal per power of ten, rounded to the nearest power: 12 gets 3, 250
    // gets 2 (log10 is about 2.4), and 50000 would get -1 and is held at 0.
    return std::max(4 - static_cast<int>(std::lround(std::log10(magnitude))), 0);
}

wxString DataViewSpinDoubleRenderer::FormatValue(double x) const
{
    return wxNumberFormatter::ToString(x, DecimalsFor(x), wxNumberFormatter::Style_NoTrailingZeroes);
}

double DataViewSpinDoubleRenderer::IncrementForSpan(double span)
{
    // A span of 60 gives 3, and spans from 2000 up give 100. Below 0.1 the rounding gives 0 and a
    // reversed span can give a negative step; CreateEditorCtrl replaces both.
    return std::min(std::round(5 * span) / 100, 100.0);
}

bool DataViewSpinDoubleRenderer::SetValue(const wxVariant& value)
{
    value_ = AsDouble(value);
    return true;
}

bool DataViewSpinDoubleRenderer::GetValue(wxVariant& value) const
{
    value = value_;
    return true;
}

wxString DataViewSpinDoubleRenderer::GetAccessibleDescription() const
{
    return FormatValue(value_);
}

// Leaves all three outputs as the caller set them unless the edited column is one of the pair and
// a row is selected.
void DataViewSpinDoubleRenderer::ApplyRowRange(double value, double& low, double& high, double& span) const
{
    if (minimumColumn_ < 0 || maximumColumn_ < 0 || !GetOwner())
        return;
    const int column = static_cast<int>(GetOwner()->GetModelColumn());
    if (column != minimumColumn_ && column != maximumColumn_)
        return;
    auto* list = dynamic_cast<wxDataViewListCtrl*>(GetOwner()->GetOwner());
    if (!list)
        return;
    // The edited item is not passed in, so the selected row stands for it.
    const wxDataViewItem item = list->GetSelection();
    const int row = item.IsOk() ? list->ItemToRow(item) : wxNOT_FOUND;
    if (row == wxNOT_FOUND)
        return;
    wxVariant bound;
    // The span becomes the distance between the row's two values, not high - low. With a minimum
    // of 20 and a maximum of 80, editing either gives 60 and a step of 3, while the outer bound
    // stays the renderer's own.
    if (column == minimumColumn_) {
        list->GetValue(bound, static_cast<unsigned>(row), static_cast<unsigned>(maximumColumn_));
        high = AsDouble(bound);
        span = high - value;
    } else {
        list->GetValue(bound, static_cast<unsigned>(row), static_cast<unsigned>(minimumColumn_));
        low = AsDouble(bound);
        span = value - low;
    }
}

wxWindow* DataViewSpinDoubleRenderer::CreateEditorCtrl(wxWindow* parent, wxRect labelRect, const wxVariant& value)
{
    const double v = AsDouble(value);
    double low = minimum_, high = maximum_, span = high - low;
    ApplyRowRange(v, low, high, span);
    // The desktop's spin control cannot be made without a step: a span too
    // small for a 5 % step in two decimals gets 5 % unrounded (or, for an
    // empty span, the smallest step the cells show).
    double increment = IncrementForSpan(span);
    // Written as "not greater" so that a NaN step is caught as well. A span of 0.05 steps by
    // 0.0025; an empty span at 250 steps by 0.01.
    if (!(increment > 0))
        increment = span > 0 ? span / 20 : std::pow(10.0, -DecimalsFor(v));
    auto* spin = new wxSpinCtrlDouble(parent, wxID_ANY, wxString(), labelRect.GetTopLeft(), labelRect.GetSize(),
                                      wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, low, high, v, increment,
                                      "wxSpinCtrlDouble");
    // The spin control shows as many decimals as its step has; a coarse step
    // (100 for a wide range) would round the cell's value as soon as the
    // editor opened. It shows at least the decimals the cell shows.
    const auto decimals = static_cast<unsigned>(DecimalsFor(v));
    if (spin->GetDigits() < decimals)
        spin->SetDigits(decimals);
    return spin;
}

bool DataViewSpinDoubleRenderer::GetValueFromEditorCtrl(wxWindow* editor, wxVariant& value)
{
    const auto* spin = static_cast<wxSpinCtrlDouble*>(editor);
    double number = 0;
    // Parses the text itself, so that digits typed but not yet taken over by the control count.
    // Text that is no number refuses the edit and leaves value untouched.
    if (!wxNumberFormatter::FromString(spin->GetTextValue(), &number))
        return false;
    value = number;
    return true;
}

bool DataViewSpinDoubleRenderer::Render(wxRect rect, wxDC* dc, int state)
{
    RenderText(FormatValue(value_), 0, rect, dc, state);
    return true;
}

wxSize DataViewSpinDoubleRenderer::GetSize() const
{
    // Measured from the two limits and not from the current value, so the size is the same for
    // each row.
    const wxSize low = GetTextExtent(FormatValue(minimum_));
    const wxSize high = GetTextExtent(FormatValue(maximum_));
    return wxSize(std::max(low.x, high.x) + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X) + GetTextExtent("00").x,
                  std::max(low.y, high.y));
}
