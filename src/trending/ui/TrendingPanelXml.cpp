// A trending page's "Trending" element in the project file.
#include "trending/ui/TrendingPanel.h"

#include "core/ui/XmlColour.h"
#include "plot/plotAxis.h"
#include "plot/plotDynamicWindow.h"

#include <wx/xml/xml.h>

namespace {

// Writes a page as a "Trending" element and rebuilds the page from one. SaveXml puts the page's
// settings in attributes and each trace in a "Plot" under "Plots"; LoadXml empties the page,
// applies the settings with a default for each missing one, then adds the traces in file order and
// selects the first. Both methods must use the same attribute names, or a saved setting comes back
// as its default. These two tick modes stand for the "showgrid" flag in both directions.
constexpr unsigned char tickModeGrid = 3;
constexpr unsigned char tickModeNoGrid = 2;

// An empty or unreadable text gives an invalid colour, for which the trend
// window hands out its next palette colour.
wxColour ReadTraceColour(const wxXmlNode* plot)
{
    wxColour colour;
    const wxString text = XmlAttr::GetText(plot, "colour");
    if (!text.empty() && !colour.Set(text))
        colour = wxColour();
    return colour;
}

} // namespace

void TrendingPanel::SaveXml(wxXmlNode* trendings) const
{
    // The parent node owns its children once they are added, so nothing is deleted here, and the
    // early return below leaves a complete element.
    auto* trending = new wxXmlNode(wxXML_ELEMENT_NODE, "Trending");
    trendings->AddChild(trending);
    const plotAxis* timeAxis = trend_->GetAxis(0);
    XmlAttr::Set(trending, "label", label_);
    XmlAttr::Set(trending, "title", trend_->GetTitle());
    XmlAttr::Set(trending, "titlecolour", trend_->GetTitleColour());
    // An invalid font has no description to ask for; it is saved as an empty text, which LoadXml
    // takes as no font.
    XmlAttr::Set(trending, "titlefont",
                 trend_->GetTitleFont().IsOk() ? trend_->GetTitleFont().GetNativeFontInfoDesc() : wxString());
    XmlAttr::Set(trending, "foregroundcolour", trend_->GetForegroundColour());
    XmlAttr::Set(trending, "backgroundcolour", trend_->GetBackgroundColour());
    XmlAttr::Set(trending, "xaxisstyle", int(timeAxis->GetKind()));
    XmlAttr::Set(trending, "xaxiscolour", timeAxis->GetColour());
    // Saved in milliseconds, unlike the property grid's row, which shows seconds.
    XmlAttr::Set(trending, "refreshperiod", GetRefreshPeriod());
    // The time axis speaks for both axes, because LoadXml and ApplyProperty set their tick modes
    // together.
    XmlAttr::Set(trending, "showgrid", timeAxis->GetTickMode() == tickModeGrid);
    XmlAttr::Set(trending, "gridblend", unsigned(trend_->GetGridBlend()));
    if (trend_->GetTraceCount() == 0)
        return;
    auto* plots = new wxXmlNode(wxXML_ELEMENT_NODE, "Plots");
    trending->AddChild(plots);
    for (std::size_t i = 0; i < trend_->GetTraceCount(); ++i) {
        const DynamicTrace* trace = trend_->GetTrace(i);
        auto* plot = new wxXmlNode(wxXML_ELEMENT_NODE, "Plot");
        plots->AddChild(plot);
        XmlAttr::Set(plot, "name", trace->name);
        XmlAttr::Set(plot, "value", trace->source);
        XmlAttr::Set(plot, "colour", trace->colour);
        XmlAttr::Set(plot, "visible", trace->visible);
        XmlAttr::Set(plot, "minimum", trace->minimum);
        XmlAttr::Set(plot, "maximum", trace->maximum);
    }
}

void TrendingPanel::LoadXml(const wxXmlNode* trending)
{
    // Rows and traces are cleared together, since the end of this method counts and selects them
    // from 0.
    list_->DeleteAllItems();
    trend_->RemoveAllTraces();

    wxColour titleColour;
    XmlAttr::Get(trending, "titlecolour", titleColour, wxColour(0, 63, 255));
    wxFont titleFont;
    const wxString fontText = XmlAttr::GetText(trending, "titlefont");
    // A missing or unreadable text leaves the font invalid, and wxNullFont is passed on instead.
    if (!fontText.empty())
        titleFont.SetNativeFontInfo(fontText);
    trend_->SetTitle(XmlAttr::GetText(trending, "title", _("Trending")), titleColour,
                     titleFont.IsOk() ? titleFont : wxNullFont);

    // Read before the axes are set up: the foreground colours the value axis and is the default
    // for the time axis.
    wxColour foreground, background;
    XmlAttr::Get(trending, "foregroundcolour", foreground, wxColour(192, 192, 192));
    XmlAttr::Get(trending, "backgroundcolour", background, wxColour(37, 37, 37));
    trend_->SetForegroundColour(foreground);
    trend_->SetBackgroundColour(background);

    plotAxis* timeAxis = trend_->GetAxis(0);
    plotAxis* valueAxis = trend_->GetAxis(1);
    // A page read from a file counts samples back on its time axis,
    // whatever the file says.
    timeAxis->SetKind(plotAxisReversedIndex);
    timeAxis->UpdateRange();
    wxColour timeAxisColour;
    XmlAttr::Get(trending, "xaxiscolour", timeAxisColour, foreground);
    timeAxis->SetColour(timeAxisColour);
    valueAxis->SetColour(foreground);

    bool showGrid = true;
    XmlAttr::Get(trending, "showgrid", showGrid, true);
    timeAxis->SetTickMode(showGrid ? tickModeGrid : tickModeNoGrid);
    valueAxis->SetTickMode(showGrid ? tickModeGrid : tickModeNoGrid);
    unsigned long blend = 80;
    XmlAttr::Get(trending, "gridblend", blend, 80UL);
    // Capped while still unsigned long, so that a huge number cannot change its value in the
    // conversion to int: 250 becomes 100.
    trend_->SetGridBlend(int(std::min(blend, 100UL)));
    long period = 1000;
    XmlAttr::Get(trending, "refreshperiod", period, 1000L);
    // Clamped as long before narrowing, for the same reason: -5 becomes 0 and 5000000 becomes
    // 1000000.
    SetRefreshPeriod(int(std::clamp<long>(period, 0, 1000000)));

    for (const wxXmlNode* plots = trending->GetChildren(); plots; plots = plots->GetNext()) {
        // Text and comment nodes sit among the children too, so both loops pick elements by type
        // and name.
        if (plots->GetType() != wxXML_ELEMENT_NODE || plots->GetName() != "Plots")
            continue;
        for (const wxXmlNode* plot = plots->GetChildren(); plot; plot = plot->GetNext()) {
            if (plot->GetType() != wxXML_ELEMENT_NODE || plot->GetName() != "Plot")
                continue;
            bool visible = true;
            XmlAttr::Get(plot, "visible", visible, true);
            double minimum = 0.0, maximum = 100.0;
            XmlAttr::Get(plot, "minimum", minimum, 0.0);
            XmlAttr::Get(plot, "maximum", maximum, 100.0);
            AddSeriesRow(visible, ReadTraceColour(plot), XmlAttr::GetText(plot, "name"),
                         XmlAttr::GetText(plot, "value"), minimum, maximum);
        }
    }
    trend_->Fit();
    // Continues after the loaded rows: three rows give 4, an empty page gives 1.
    nextTagNumber_ = list_->GetItemCount() + 1;
    if (list_->GetItemCount() > 0) {
        SelectRow(0);
        trend_->SetValueAxisTrace(0);
    } else {
        // With no rows there is no trace for the value axis to follow, which -1 says.
        trend_->SetValueAxisTrace(-1);
    }
}
