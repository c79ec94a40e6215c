/*
 * Builds expandable property grid rows whose real values live in their child rows. The base
 * constructor prepares the greyed parent, then the derived constructors append the children. Each
 * number goes through one helper that adds its help text, limits, decimals and step. Child names
 * are fixed strings outside translation, while labels and help texts are translated. The order of
 * appending is part of the contract for ExternalProperty, whose EnableValues picks its children by
 * index.
 */
#include "widgets/CompositeProperties.h"

#include "core/ui/PropertyGridUtils.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

namespace
{
// The pointer to append is the one SetPropertyRange returns, not the one made here. The parent
// owns the row once AppendChild has taken it.
wxPGProperty* FloatChild(const wxString& label, const wxString& name, double value, double minimum, double maximum,
                         int precision, double step, const wxString& help)
{
    wxPGProperty* child = new wxFloatProperty(label, name, value);
    child->SetHelpString(help);
    return SetPropertyRange(child, minimum, maximum, precision, step);
}

// The delta rows step by a hundredth of their limit, so the decimals have to show that step: a
// limit of 0.5 steps by 0.005 and needs three, a limit of 50 steps by 0.5 and does with two.
int DecimalsForLimit(double limit)
{
    return limit < 1 ? 3 : 2;
}
}

CompositeProperty::CompositeProperty(const wxString& label, const wxString& name) : wxPGProperty(label, name)
{
    // Disabled before the children come, so that they stay editable.
    Enable(false);
    // The row's text is composed from the children whenever it is shown; the
    // grid shows nothing at all for a row whose own value is null, so the row
    // holds an empty text that nothing reads.
    m_value = wxString();
}

const wxPGEditor* CompositeProperty::DoGetEditorClass() const
{
    return wxPGEditor_TextCtrl;
}

// Both limits are expected to be positive, since each is negated to give the lower bound and a
// negative one would swap the two ends. The label also goes into the texts of the delta rows: "CV"
// gives "Delta CV Change".
ModelProperty::ModelProperty(const wxString& label, const wxString& name, double delta, double deltaPv,
                             double deadTime, double timeConstant, double slopeDuration, double deltaLimit,
                             double deltaPvLimit)
    : CompositeProperty(label, name)
{
    AppendChild(FloatChild(wxString::Format(_("Delta %s Change"), label), "delta", delta, -deltaLimit, deltaLimit,
                           DecimalsForLimit(deltaLimit), deltaLimit / 100,
                           wxString::Format(_("Enter delta %s change in engineering units.\nThis could be value made "
                                              "in a bump test"),
                                            label)));
    AppendChild(FloatChild(_("Delta PV Change"), "deltapv", deltaPv, -deltaPvLimit, deltaPvLimit,
                           DecimalsForLimit(deltaPvLimit), deltaPvLimit / 100,
                           wxString::Format(_("Enter delta PV change in engineering units as a response to\nDelta %s "
                                              "change entered above 'Delta %s Change' entry."),
                                            label, label)));
    AppendChild(FloatChild(_("Dead Time (s)"), "deadtime", deadTime, 0, 64000, 1, 1,
                           _("Enter process dead time (delay). See manual for help.")));
    AppendChild(FloatChild(_("Time Constant (s)"), "timeconstant", timeConstant, 0, 64000, 1, 1,
                           _("Enter process time constant. See manual for help.")));
    // Unlike the two times above, this range starts at 0.1, the smallest step one decimal can
    // show, and so leaves out zero.
    AppendChild(FloatChild(_("Slope Duration (s)"), "slopeduration", slopeDuration, 0.1, 6400, 1, 1,
                           _("Slope duration is needed only for integrating processes.")));
}

ExternalProperty::ExternalProperty(const wxString& label, const wxString& name, bool enabled, double gain,
                                   double deadTime, double timeConstant, double naturalFrequency,
                                   double dampingFactor)
    : CompositeProperty(label, name)
{
    wxPGProperty* enabledChild = SetPropertyCheckbox(new wxBoolProperty(_("Enabled"), "enabled", enabled));
    enabledChild->SetHelpString(_("Enable signal for the Simulator."));
    // Has to stay the first child: EnableValues skips index 0 to leave this row editable.
    AppendChild(enabledChild);
    AppendChild(FloatChild(_("Gain"), "gain", gain, -10, 10, 3, 0.01, _("Simulator loop: 'Gain' factor.")));
    AppendChild(FloatChild(_("Dead Time (s)"), "deadtime", deadTime, 0, 30, 1, 1,
                           _("Simulator loop: 'Dead Time' value.")));
    AppendChild(FloatChild(_("Time Constant (s)"), "timeconstant", timeConstant, 0, 30, 1, 1,
                           _("Simulator loop: 'Time Constant' value.")));
    AppendChild(FloatChild(_("Natural Frequency"), "naturalfrequency", naturalFrequency, 0, 1, 2, 0.01,
                           _("Simulator loop: 'Natural Frequency' value.")));
    AppendChild(FloatChild(_("Damping Factor"), "dampingfactor", dampingFactor, 0, 1, 2, 0.01,
                           _("Simulator loop: 'Damping Factor' value.")));
}

// Does not read the "enabled" child; the caller passes the state wanted, also for the first
// display, because the constructor leaves the value rows as they were made.
void ExternalProperty::EnableValues(bool on)
{
    // Null as long as the row has not been added to a grid. The children then only take the flag,
    // as there is nothing to repaint.
    wxPropertyGrid* grid = GetGrid();
    for (unsigned i = 1; i < GetChildCount(); ++i) {
        wxPGProperty* child = Item(i);
        // Through the grid, so that the rows repaint.
        if (grid)
            grid->EnableProperty(child, on);
        else
            child->Enable(on);
    }
}
