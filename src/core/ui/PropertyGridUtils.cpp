/*
 * Configures property-grid rows through their attributes and switches the visibility of rows on
 * the property panel. The row setters work on the row they are given, while ShowGridProperty finds
 * its row through the function kept in propertyPanelLookup.
 */
#include "core/ui/PropertyGridUtils.h"

#include "core/AppContext.h"
#include "core/ui/GridSpinEditor.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/property.h>

namespace
{

PropertyPanelLookup propertyPanelLookup = nullptr;

void UseSpinEditor(wxPGProperty* property)
{
    property->SetEditor(GridSpinEditor());
}

} // namespace

wxPGProperty* SetPropertyCheckbox(wxPGProperty* property)
{
    property->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    return property;
}

wxPGProperty* SetPropertyAllowCustom(wxPGProperty* property)
{
    property->SetAttribute(wxPG_COLOUR_ALLOW_CUSTOM, true);
    return property;
}

wxPGProperty* SetPropertyRange(wxPGProperty* property, double minimum, double maximum, int precision, double step)
{
    property->SetAttribute(wxPG_ATTR_MIN, minimum);
    property->SetAttribute(wxPG_ATTR_MAX, maximum);
    property->SetAttribute(wxPG_FLOAT_PRECISION, precision);
    // The limits above hold with or without a step; only the editor depends on it.
    if (step > 0)
    {
        property->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, step);
        UseSpinEditor(property);
    }
    return property;
}

wxPGProperty* SetPropertyRange(wxPGProperty* property, int minimum, int maximum, int step)
{
    property->SetAttribute(wxPG_ATTR_MIN, minimum);
    property->SetAttribute(wxPG_ATTR_MAX, maximum);
    if (step > 0)
    {
        property->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, step);
        UseSpinEditor(property);
    }
    return property;
}

wxPGProperty* SetPropertyMaxLength(wxPGProperty* property, int length)
{
    // A length of -3 becomes 0, which the toolkit reads as no limit.
    property->SetMaxLength(length < 1 ? 0 : length);
    return property;
}

void SetPropertyPanelLookup(PropertyPanelLookup lookup)
{
    propertyPanelLookup = lookup;
}

void ShowGridProperty(const wxString& name, bool show)
{
    PropertyPanel* panel = AppContext::Get()->GetPropertyPanel();
    // A request that comes too early is dropped, not remembered: the caller must repeat it once
    // panel and lookup are there.
    if (!panel || !propertyPanelLookup)
        return;
    // Hide takes the opposite flag, hence the negation.
    if (wxPGProperty* property = propertyPanelLookup(panel, name))
        property->Hide(!show, wxPG_RECURSE);
}
