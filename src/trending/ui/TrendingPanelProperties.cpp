// A trending page's properties: what the "Trending" grid shows and applying its edits.
#include "trending/ui/TrendingPanel.h"

#include "plot/plotAxis.h"
#include "plot/plotDynamicWindow.h"
#include "trending/RefreshPeriod.h"
#include "trending/TrendingHost.h"

#include <wx/propgrid/advprops.h>

namespace {

// A colour row's value: the grid hands a wxColourPropertyValue, a caller a plain wxColour.
wxColour ColourOf(const wxVariant& value)
{
    if (value.GetType() == "wxColourPropertyValue") {
        wxColourPropertyValue colour;
        colour << value;
        return colour.m_colour;
    }
    wxColour colour;
    colour << value;
    return colour;
}

// The value taken as an unsigned number; a negative one is as large as it
// gets as unsigned, so it ends at the cap like any too large one.
unsigned long UnsignedOf(const wxVariant& value)
{
    if (value.GetType() == "ulonglong")
        return static_cast<unsigned long>(value.GetULongLong().GetValue());
    if (value.GetType() == "longlong")
        return static_cast<unsigned long>(value.GetLongLong().GetValue());
    return static_cast<unsigned long>(value.GetLong());
}

} // namespace

TrendingPageLooks TrendingPanel::GetLooks() const
{
    const plotAxis* timeAxis = trend_->GetAxis(0);
    TrendingPageLooks looks;
    looks.periodSeconds = GetRefreshPeriod() / 1000.0;
    looks.showGrid = timeAxis->GetTickMode() == 3;
    looks.gridBlend = unsigned(trend_->GetGridBlend());
    looks.background = trend_->GetBackgroundColour();
    looks.foreground = trend_->GetForegroundColour();
    looks.title = trend_->GetTitle();
    looks.titleColour = trend_->GetTitleColour();
    looks.titleFont = trend_->GetTitleFont();
    looks.timeAxisColour = timeAxis->GetColour();
    return looks;
}

void TrendingPanel::ShowProperties()
{
    FillTrendingGrid(host_.GetTrendingGrid(), GetLooks());
}

bool TrendingPanel::ApplyProperty(const wxString& name, const wxVariant& value)
{
    if (name == "refreshperiod") {
        const int period = RefreshPeriodFromSeconds(value.GetDouble());
        if (period == GetRefreshPeriod())
            return true;
        SetRefreshPeriod(period);
    } else if (name == "showgrid") {
        const unsigned char mode = value.GetBool() ? 3 : 2;
        trend_->GetAxis(0)->SetTickMode(mode);
        trend_->GetAxis(1)->SetTickMode(mode);
    } else if (name == "gridblend") {
        trend_->SetGridBlend(int(std::min(UnsignedOf(value), 100UL)));
    } else if (name == "backgroundcolour") {
        trend_->SetBackgroundColour(ColourOf(value));
    } else if (name == "foregroundcolour") {
        trend_->SetForegroundColour(ColourOf(value));
    } else if (name == "title") {
        trend_->SetTitle(value.GetString());
    } else if (name == "titlecolour") {
        trend_->SetTitleColour(ColourOf(value));
    } else if (name == "titlefont") {
        wxFont font;
        font << value;
        trend_->SetTitleFont(font);
    } else if (name == "xaxiscolour") {
        trend_->GetAxis(0)->SetColour(ColourOf(value));
    } else {
        return false;
    }
    trend_->Refresh();
    return true;
}
