/*
 * These helpers set attributes on a property-grid row and hand the same pointer back, so calls can
 * be nested while a row is being built. The two range overloads differ in number type and in
 * precision, and both go through one helper to switch to the spin editor.
 */
#include "widgets/PropertyAttributes.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

namespace
{
void UseSpinEditor(wxPGProperty* property)
{
    // The spin editor is registered on demand, not with the grid.
    wxPropertyGrid::RegisterAdditionalEditors();
    // The editor pointer is filled in by the registration above, so the two calls cannot change
    // places.
    property->SetEditor(wxPGEditor_SpinCtrl);
}
}

wxPGProperty* SetPropertyCheckbox(wxPGProperty* property)
{
    property->SetAttribute(wxPG_BOOL_USE_CHECKBOX, true);
    return property;
}

wxPGProperty* SetPropertyMaxLength(wxPGProperty* property, int n)
{
    // Zero is the grid's own value for no limit, so -5 is passed on as 0 while 12 stays 12.
    property->SetMaxLength(n < 1 ? 0 : n);
    return property;
}

wxPGProperty* SetPropertyRange(wxPGProperty* property, double minimum, double maximum, int precision, double step)
{
    property->SetAttribute(wxPG_ATTR_MIN, minimum);
    property->SetAttribute(wxPG_ATTR_MAX, maximum);
    property->SetAttribute(wxPG_FLOAT_PRECISION, precision);
    // With a step of 0 or less neither the attribute nor the editor is touched; 0.5 sets both.
    if (step > 0) {
        property->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, step);
        UseSpinEditor(property);
    }
    return property;
}

wxPGProperty* SetPropertyRange(wxPGProperty* property, int minimum, int maximum, int step)
{
    property->SetAttribute(wxPG_ATTR_MIN, minimum);
    property->SetAttribute(wxPG_ATTR_MAX, maximum);
    if (step > 0) {
        property->SetAttribute(wxPG_ATTR_SPINCTRL_STEP, step);
        UseSpinEditor(property);
    }
    return property;
}
