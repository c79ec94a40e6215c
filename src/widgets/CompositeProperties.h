#pragma once

#include <wx/propgrid/property.h>

// Rows that gather one process model's values under one expandable parent.
// The parent is greyed and shows the grid's composed text of its children;
// the children are edited one by one and addressed as the parent's name, a
// point and the child's name ("modelcv.deadtime", "ext1.gain").

// The common part: a greyed parent row whose text is the grid's composed
// text of its children.
class CompositeProperty : public wxPGProperty
{
public:
    const wxPGEditor* DoGetEditorClass() const override;

protected:
    CompositeProperty(const wxString& label, const wxString& name);
};

// One model's process estimates on a loop's parameter page: "delta",
// "deltapv", "deadtime", "timeconstant", "slopeduration". The delta rows are
// bounded by +-deltaLimit and +-deltaPvLimit with a step of 1 % of the limit.
class ModelProperty : public CompositeProperty
{
public:
    ModelProperty(const wxString& label, const wxString& name, double delta, double deltaPv, double deadTime,
                  double timeConstant, double slopeDuration, double deltaLimit, double deltaPvLimit);
};

// One measured-disturbance channel of a simulated loop: "enabled" (a check
// box), "gain", "deadtime", "timeconstant", "naturalfrequency", "dampingfactor".
class ExternalProperty : public CompositeProperty
{
public:
    ExternalProperty(const wxString& label, const wxString& name, bool enabled, double gain, double deadTime,
                     double timeConstant, double naturalFrequency, double dampingFactor);

    // Enables or greys every child but "enabled", which stays editable.
    void EnableValues(bool on);
};
