#pragma once

#include <wx/string.h>

class wxVariant;

// Takes the value of a changed property-grid row into a field when the row is
// the one wanted. A caller tries its property names one after another and
// stops at the first true:
//   ApplyPropertyValue(changed, "scanrate", value, scanrate) ||
//   ApplyPropertyValue(changed, "description", value, description) || ...
// True exactly when the names are equal; the field is written only when the
// variant holds the field's kind ("long", "double", "string", "bool"), so a row
// of another kind is consumed without changing anything.
bool ApplyPropertyValue(const wxString& changedName, const wxString& wantedName, const wxVariant& value, int& field);
bool ApplyPropertyValue(const wxString& changedName, const wxString& wantedName, const wxVariant& value, double& field);
bool ApplyPropertyValue(const wxString& changedName, const wxString& wantedName, const wxVariant& value, wxString& field);
bool ApplyPropertyValue(const wxString& changedName, const wxString& wantedName, const wxVariant& value, bool& field);
