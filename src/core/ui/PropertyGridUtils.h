#pragma once

#include <wx/string.h>

class PropertyPanel;
class wxPGProperty;

// One-line settings of property-grid rows, shared by every property page.
// Each returns the row it was given, so a row can be set up as it is appended.

// A true/false row shown as a check box.
wxPGProperty* SetPropertyCheckbox(wxPGProperty* property);
// A row that takes values other than its listed ones.
wxPGProperty* SetPropertyAllowCustom(wxPGProperty* property);
// Limits and shown decimals of a number row; with a step above 0 the row gets
// the spin editor with that step, otherwise it keeps its text editor.
wxPGProperty* SetPropertyRange(wxPGProperty* property, double minimum, double maximum, int precision, double step);
// Limits of a whole-number row; the step as above.
wxPGProperty* SetPropertyRange(wxPGProperty* property, int minimum, int maximum, int step);
// The number of characters that can be typed into a row edited in a text
// field or combo box; below 1 means no limit. Other rows are left alone.
wxPGProperty* SetPropertyMaxLength(wxPGProperty* property, int length);

// Hides a row of the property panel, with all its child rows, or shows it
// again; nothing happens when no panel is registered or no row has the name.
void ShowGridProperty(const wxString& name, bool show);

// The property panel belongs to a higher subsystem that this one does not
// include; that subsystem installs how a row is found on its panel (the first
// row of the name on its pages, in page order) before rows are shown or hidden.
using PropertyPanelLookup = wxPGProperty* (*)(PropertyPanel* panel, const wxString& name);
void SetPropertyPanelLookup(PropertyPanelLookup lookup);
