#pragma once

class wxPGProperty;

// Attribute helpers for property-grid rows; each returns the property it was
// given, so they nest around `new wxFloatProperty(...)`.

// A true/false property edited with a check box.
wxPGProperty* SetPropertyCheckbox(wxPGProperty* property);
// Limits the property's text to n characters; n below 1 means no limit.
// Only properties edited as text are affected.
wxPGProperty* SetPropertyMaxLength(wxPGProperty* property, int n);
// "Min", "Max" and "Precision" (decimals shown); a positive step also sets
// "Step" and the grid's spin editor, otherwise the text editor stays.
wxPGProperty* SetPropertyRange(wxPGProperty* property, double minimum, double maximum, int precision, double step);
// The integer form: "Min" and "Max"; a positive step as above.
wxPGProperty* SetPropertyRange(wxPGProperty* property, int minimum, int maximum, int step);
