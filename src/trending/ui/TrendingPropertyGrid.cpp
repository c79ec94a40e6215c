// The property panel's "Trending" grid of a trending page.
#include "trending/ui/TrendingPropertyGrid.h"

#include "core/ui/PropertyGridUtils.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

namespace {

// Rebuilds the property grid from a page's looks, one named row for each, grouped under
// categories. The names are the link to TrendingPanel::ApplyProperty, which picks the setting to
// change by them, so a row renamed here must be renamed there as well. AddColour makes the colour
// rows alike, each open to custom colours. The grid owns every property appended to it.
wxPGProperty* AddColour(wxPropertyGrid* grid, const wxString& label, const wxString& name, const wxColour& colour)
{
    return SetPropertyAllowCustom(grid->Append(new wxColourProperty(label, name, colour)));
}

} // namespace

void FillTrendingGrid(wxPropertyGrid* grid, const TrendingPageLooks& looks)
{
    if (grid == nullptr)
        return;
    // Deletes the rows of the previous fill, so the same names can be appended again.
    grid->Clear();
    SetPropertyRange(grid->Append(new wxFloatProperty(_("Sample rate (s)"), "refreshperiod", looks.periodSeconds)),
                     0.1, 100.0, 1, 0.1);

    // Rows land under the category appended last, so the order of these calls is the grid's
    // layout.
    grid->Append(new wxPropertyCategory(_("Grid"), _("Grid")));
    SetPropertyCheckbox(grid->Append(new wxBoolProperty(_("Show grid"), "showgrid", looks.showGrid)));
    SetPropertyRange(grid->Append(new wxUIntProperty(_("Transparency"), "gridblend", looks.gridBlend)), 0, 95, 1);

    grid->Append(new wxPropertyCategory(_("Colours"), _("Colours")));
    AddColour(grid, _("Background"), "backgroundcolour", looks.background);
    AddColour(grid, _("Foreground"), "foregroundcolour", looks.foreground);

    grid->Append(new wxPropertyCategory(_("Title"), _("Title")));
    SetPropertyMaxLength(grid->Append(new wxStringProperty(_("Caption"), "title", looks.title)), 30);
    AddColour(grid, _("Colour"), "titlecolour", looks.titleColour);
    // The normal font only gives the row something to show; the page's own title font stays unset
    // until the row is edited.
    grid->Append(new wxFontProperty(_("Font"), "titlefont", looks.titleFont.IsOk() ? looks.titleFont : *wxNORMAL_FONT));

    grid->Append(new wxPropertyCategory(_("X-axis"), _("X-axis")));
    AddColour(grid, _("Colour"), "xaxiscolour", looks.timeAxisColour);

    // Help texts are attached by row name, so the rows must exist by now.
    grid->SetPropertyHelpString("refreshperiod", _("Display graph update interval (s)"));
    grid->SetPropertyHelpString("showgrid", _("Show/hide graph grid"));
    grid->SetPropertyHelpString("gridblend", _("Grid transparency"));
    grid->SetPropertyHelpString("backgroundcolour", _("Graph display background colour"));
    grid->SetPropertyHelpString("foregroundcolour", _("Graph border and zoom lines colour"));
    grid->SetPropertyHelpString("title", _("Graph title"));
    grid->SetPropertyHelpString("titlecolour", _("Graph title colour"));
    grid->SetPropertyHelpString("titlefont", _("Graph title font"));
    grid->SetPropertyHelpString("xaxiscolour", _("X axis colour"));
    // Comes last because it fits the columns to the rows present.
    grid->FitColumns();
}
