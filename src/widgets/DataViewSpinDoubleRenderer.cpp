#include "widgets/DataViewSpinDoubleRenderer.h"

#include <wx/numformatter.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>

#include <algorithm>
#include <cmath>

namespace
{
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

wxString DataViewSpinDoubleRenderer::FormatValue(double x) const
{
    int decimals = digits_;
    if (decimals < 0) {
        const double magnitude = std::fabs(x);
        if (magnitude < 10 || !std::isfinite(magnitude))
            decimals = 4;
        else
            decimals = std::max(4 - static_cast<int>(std::lround(std::log10(magnitude))), 0);
    }
    return wxNumberFormatter::ToString(x, decimals, wxNumberFormatter::Style_NoTrailingZeroes);
}

double DataViewSpinDoubleRenderer::IncrementForSpan(double span)
{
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
    const wxDataViewItem item = list->GetSelection();
    const int row = item.IsOk() ? list->ItemToRow(item) : wxNOT_FOUND;
    if (row == wxNOT_FOUND)
        return;
    wxVariant bound;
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
    return new wxSpinCtrlDouble(parent, wxID_ANY, wxString(), labelRect.GetTopLeft(), labelRect.GetSize(),
                                wxSP_ARROW_KEYS | wxTE_PROCESS_ENTER, low, high, v, IncrementForSpan(span),
                                "wxSpinCtrlDouble");
}

bool DataViewSpinDoubleRenderer::GetValueFromEditorCtrl(wxWindow* editor, wxVariant& value)
{
    const auto* spin = static_cast<wxSpinCtrlDouble*>(editor);
    double number = 0;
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
    const wxSize low = GetTextExtent(FormatValue(minimum_));
    const wxSize high = GetTextExtent(FormatValue(maximum_));
    return wxSize(std::max(low.x, high.x) + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X) + GetTextExtent("00").x,
                  std::max(low.y, high.y));
}
