// The simulator property page: its rows, filling them from a simulated loop,
// the rows each process type uses, and reading them back.
#include "views/ui/SimPropertyGrid.h"

#include "core/ui/PropertyGridUtils.h"
#include "simulator/Simulator.h"
#include "views/SimPageRules.h"
#include "widgets/CompositeProperties.h"

#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include <cmath>

namespace {

constexpr int channelCount = kSimExtCount;

// Row name of a disturbance channel, counted from 1: "ext1", "ext2" and so on. A child row is
// reached with a dot, as in "ext1.gain".
wxString Channel(int n)
{
    return wxString::Format("ext%d", n);
}

// Makes a number row with its starting value, limits, decimals and spin step. For example,
// "updaterate" starts at 0.2, accepts 0.1 to 1000, shows 2 decimals and moves by 0.1.
wxPGProperty* Float(const wxString& label, const wxString& name, double value, double minimum, double maximum,
                    int digits, double step)
{
    return SetPropertyRange(new wxFloatProperty(label, name, value), minimum, maximum, digits, step);
}

void Help(wxPropertyGrid* grid, const wxString& name, const wxString& text)
{
    grid->SetPropertyHelpString(name, text);
}

// The second argument of each row is its name, the key by which the rows are filled, greyed and
// read back. A name changed here has to change in FillLoopProperties and ReadSimLoopSettings too.
void AppendSimulatorRows(wxPropertyGrid* grid)
{
    grid->Append(new wxPropertyCategory(_("Simulator Parameters"), _("Simulator Parameters")));
    grid->Append(new wxStringProperty(_("Simulator Loop"), "branch", _("Branch")));
    grid->DisableProperty("branch");
    grid->Append(SetPropertyMaxLength(new wxStringProperty(_("Description"), "description", _("Description")), 30));
    grid->Append(Float(_("Update Rate (s)"), "updaterate", 0.2, 0.1, 1000, 2, 0.1));
    wxPGChoices types;
    // The numbers are the values that go into and come out of the settings' processType, so they
    // must not be renumbered; UpdateSimPropertyRows depends on 1 being second order.
    types.Add(_("First Order"), 0);
    types.Add(_("Second Order"), 1);
    types.Add(_("Integrating"), 2);
    grid->Append(new wxEnumProperty(_("Process type"), "processtype", types, 0));
    grid->Append(Float(_("Noise (%)"), "noise", 0, 0, 10, 1, 0.5));
    grid->Append(SetPropertyCheckbox(new wxBoolProperty(_("SP Tracking"), "sptracking", true)));
    Help(grid, "branch", _("Simulator Loop."));
    Help(grid, "description", _("Loop Description up to 30 chars."));
    Help(grid, "updaterate", _("Update Interval for the Simulator loop. Valid range 0.1-1000s."));
    Help(grid, "processtype", _("Select process type for Simulation."));
    Help(grid, "noise", _("Noise in percentage of the range will be added on top of PV."));
    Help(grid, "sptracking", _("Enable/Disable SP tracking during Manual control"));

    grid->Append(new wxPropertyCategory(_("Quorvel Setup"), _("Quorvel Setup")));
    grid->Append(Float(_("QVL CV Max"), "QVLCVMAX", 100, -10000, 10000, 2, 1));
    grid->Append(Float(_("QVL CV Min"), "QVLCVMIN", 0, -10000, 10000, 2, 1));
    grid->Append(SetPropertyRange(new wxIntProperty(_("Process Case ID"), "caseid", 0), 0, 100, 1));
    Help(grid, "QVLCVMAX",
         _("Change 'CV Maximum' value for the controller.\nThis value will be transfered via OPC."));
    Help(grid, "QVLCVMIN",
         _("Change 'CV Minimum' value for the controller.\nThis value will be transfered via OPC."));
    Help(grid, "caseid", _("Change 'CaseID' value for the controller.\nThis value will be transfered via OPC."));
}

// The five rows of the main process have bare names such as "gain", and the channels have children
// with the same endings. SetChannelRows and ReadChannelRows rely on this to serve both with a mere
// change of prefix.
void AppendProcessRows(wxPropertyGrid* grid)
{
    grid->Append(new wxPropertyCategory(_("Main Process Dynamic Setup"), _("Main Process Dynamic Setup")));
    grid->Append(Float(_("Gain"), "gain", 1, -10, 10, 3, 0.5));
    grid->Append(Float(_("Dead Time (s)"), "deadtime", 2.3, 0, 30, 2, 1));
    grid->Append(Float(_("Time Constant (s)"), "timeconstant", 2.5, 1, 100, 2, 1));
    grid->Append(Float(_("Natural Frequency"), "naturalfrequency", 0.1, 0.01, 1, 2, 0.05));
    grid->Append(Float(_("Damping Factor"), "dampingfactor", 0.85, 0.1, 1, 2, 0.05));
    Help(grid, "gain", _("Simulator process main dynamic: 'Gain' factor."));
    Help(grid, "deadtime", _("Simulator process main dynamic: 'Dead Time' value in seconds."));
    Help(grid, "timeconstant", _("Simulator process main dynamic: 'Time Constant' value in seconds."));
    Help(grid, "naturalfrequency", _("Simulator process main dynamic: 'Natural Frequency' value."));
    Help(grid, "dampingfactor", _("Simulator process main dynamic: 'Damping Factor' value."));

    grid->Append(new wxPropertyCategory(_("Measured Disturbances"), _("Measured Disturbances")));
    for (int n = 1; n <= channelCount; ++n)
    {
        // One composite row per channel. The label is "Ext1" but the name is "ext1", and the
        // lower-case form is the one used for lookups.
        grid->Append(new ExternalProperty(wxString::Format("Ext%d", n), Channel(n), true, 1, 3.5, 3.0, 0.11, 0.81));
        Help(grid, Channel(n), wxString::Format(_("Process dynamic for External %d signal."), n));
    }

    wxPGProperty* pid = grid->Append(new wxPropertyCategory(_("PID Tuning"), _("PID Tuning")));
    pid->SetHelpString(_("PID Tuning Parameters."));
    // This row has the same label as the loop's update rate above but needs a name of its own,
    // because rows are found by name across the whole grid.
    grid->Append(Float(_("Update Rate (s)"), "pidupdaterate", 0.5, 0.1, 100, 1, 0.1));
    grid->Append(Float(_("Proportional"), "proportional", 0.3, -10, 10, 2, 0.1));
    grid->Append(Float(_("Integral"), "integral", 0.6, 0, 10, 2, 0.01));
    grid->Append(Float(_("Derivative"), "derivative", 0.25, 0, 10, 2, 0.01));
    Help(grid, "pidupdaterate", _("PID update rate in seconds."));
    Help(grid, "proportional", _("PID Proportional term value."));
    Help(grid, "integral", _("PID Integral term value."));
    Help(grid, "derivative", _("PID Derivative term value."));
}

// Fills the five dynamics rows under a prefix: "" addresses the main process row "gain", while
// "ext2." addresses "ext2.gain". ReadChannelRows is its counterpart and has to cover the same
// rows.
void SetChannelRows(wxPropertyGrid* grid, const wxString& prefix, const SimChannelParams& values)
{
    grid->SetPropertyValue(prefix + "gain", values.gain);
    grid->SetPropertyValue(prefix + "deadtime", values.deadTime);
    grid->SetPropertyValue(prefix + "timeconstant", values.tau);
    grid->SetPropertyValue(prefix + "naturalfrequency", values.naturalFreq);
    grid->SetPropertyValue(prefix + "dampingfactor", values.damping);
}

SimChannelParams ReadChannelRows(const wxPropertyGrid* grid, const wxString& prefix)
{
    SimChannelParams values;
    values.gain = grid->GetPropertyValueAsDouble(prefix + "gain");
    values.deadTime = grid->GetPropertyValueAsDouble(prefix + "deadtime");
    values.tau = grid->GetPropertyValueAsDouble(prefix + "timeconstant");
    values.naturalFreq = grid->GetPropertyValueAsDouble(prefix + "naturalfrequency");
    values.damping = grid->GetPropertyValueAsDouble(prefix + "dampingfactor");
    return values;
}

// Every row editable again but "branch", the rows of channels that are
// switched off greyed.
void EnableFilledRows(wxPropertyGrid* grid)
{
    // Starts from a known state, since an earlier ShowNoLoop may have greyed every row and an
    // earlier process type some of them. The iterator also visits categories and child rows.
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        grid->EnableProperty(*it, true);
    grid->DisableProperty("branch");
    // The "enabled" values must already be filled in, because they decide which channels have
    // their rows greyed.
    for (int n = 1; n <= channelCount; ++n)
        if (auto* channel = dynamic_cast<ExternalProperty*>(grid->GetPropertyByName(Channel(n))))
            channel->EnableValues(grid->GetPropertyValueAsBool(Channel(n) + ".enabled"));
}

// Shows that the loop has no settings. Clearing and rebuilding puts the rows back to their
// starting values, so that nothing from the loop shown before remains; then every row is greyed.
void ShowNoLoop(wxPropertyGrid* grid, int loopNumber)
{
    grid->Clear();
    BuildSimPropertyGrid(grid);
    grid->SetPropertyValue("branch", SimBranchText(loopNumber, false));
    for (wxPropertyGridIterator it = grid->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
        grid->EnableProperty(*it, false);
}

} // namespace

// Expects an empty grid, since the row names have to be unique; ShowNoLoop clears the grid before
// calling it.
void BuildSimPropertyGrid(wxPropertyGrid* grid)
{
    AppendSimulatorRows(grid);
    AppendProcessRows(grid);
}

// Returns true only when the grid now shows the settings of the loop. Without a simulator the grid
// is left as it was; with a loop number the simulator does not know, or settings it cannot give,
// the grid is reset and greyed. Both cases return false.
bool FillLoopProperties(wxPropertyGrid* grid, Simulator* simulator, int loopNumber)
{
    if (simulator == nullptr)
        return false;
    SimLoopSettings settings;
    const std::optional<std::size_t> index = simulator->IndexOfLoop(loopNumber);
    // The order of the tests matters: index is dereferenced only once it is known to hold a value.
    if (!index || !simulator->GetLoopSettings(*index, settings))
    {
        ShowNoLoop(grid, loopNumber);
        return false;
    }
    grid->SetPropertyValue("branch", SimBranchText(loopNumber, true));
    // Converted with the current locale's encoding, the same one ReadSimLoopSettings uses on the
    // way back, so that a description survives the round trip.
    grid->SetPropertyValue("description", wxString(settings.description.c_str(), *wxConvCurrent));
    grid->SetPropertyValue("updaterate", settings.updateRate);
    grid->SetPropertyValue("processtype", static_cast<long>(settings.processType));
    grid->SetPropertyValue("noise", settings.noise);
    grid->SetPropertyValue("sptracking", settings.spTracking);
    grid->SetPropertyValue("QVLCVMIN", settings.qvlCvMin);
    grid->SetPropertyValue("QVLCVMAX", settings.qvlCvMax);
    grid->SetPropertyValue("caseid", static_cast<long>(settings.caseId));
    SetChannelRows(grid, "", settings.main);
    for (int n = 1; n <= channelCount; ++n)
    {
        // Channels count from 1 in the row names but from 0 in the array, so "ext1" takes ext[0].
        const SimExtSettings& channel = settings.ext[static_cast<std::size_t>(n - 1)];
        grid->SetPropertyValue(Channel(n) + ".enabled", channel.enabled);
        SetChannelRows(grid, Channel(n) + ".", channel);
    }
    grid->SetPropertyValue("pidupdaterate", settings.pidUpdateRate);
    grid->SetPropertyValue("proportional", settings.pidP);
    grid->SetPropertyValue("integral", settings.pidI);
    grid->SetPropertyValue("derivative", settings.pidD);
    // This has to come before UpdateSimPropertyRows. It makes the rows editable again, and in the
    // reverse order it would undo the greying done for the process type.
    EnableFilledRows(grid);
    UpdateSimPropertyRows(grid, settings.processType);
    return true;
}

// Leaves editable only the rows the process type uses. For type 1 the time constant is greyed
// while natural frequency and damping factor are open; for 0 and 2 it is the other way round. Gain
// and dead time are not touched. Values stay in greyed rows.
void UpdateSimPropertyRows(wxPropertyGrid* grid, int processType)
{
    const bool secondOrder = processType == 1;
    auto apply = [&](const wxString& prefix) {
        grid->EnableProperty(prefix + "timeconstant", !secondOrder);
        grid->EnableProperty(prefix + "naturalfrequency", secondOrder);
        grid->EnableProperty(prefix + "dampingfactor", secondOrder);
    };
    apply("");
    // Channels that are switched off are skipped, as apply would otherwise open some of the rows
    // that EnableFilledRows has greyed for them.
    for (int n = 1; n <= channelCount; ++n)
        if (grid->GetPropertyValueAsBool(Channel(n) + ".enabled"))
            apply(Channel(n) + ".");
}

// Reads the rows by the names used to fill them, so the grid must have been built by
// BuildSimPropertyGrid. Greyed rows are read as well, which means that parameters unused by the
// current process type are returned too.
SimLoopSettings ReadSimLoopSettings(const wxPropertyGrid* grid)
{
    SimLoopSettings settings;
    settings.description = std::string(grid->GetPropertyValueAsString("description").mb_str(*wxConvCurrent));
    settings.updateRate = grid->GetPropertyValueAsDouble("updaterate");
    settings.processType = grid->GetPropertyValueAsInt("processtype");
    settings.noise = grid->GetPropertyValueAsDouble("noise");
    settings.spTracking = grid->GetPropertyValueAsBool("sptracking");
    settings.qvlCvMin = grid->GetPropertyValueAsDouble("QVLCVMIN");
    settings.qvlCvMax = grid->GetPropertyValueAsDouble("QVLCVMAX");
    double caseId = 0.0;
    grid->GetPropertyByName("caseid")->GetValue().Convert(&caseId); // a whole-number row, cut to whole if need be
    // Cuts towards zero rather than rounding: 12.7 becomes 12.
    settings.caseId = static_cast<std::int32_t>(std::trunc(caseId));
    settings.main = ReadChannelRows(grid, "");
    for (int n = 1; n <= channelCount; ++n)
    {
        SimExtSettings& channel = settings.ext[static_cast<std::size_t>(n - 1)];
        // Assigns only the part that a channel shares with the main process; the "enabled" flag
        // belongs to the derived type and is read separately on the next line.
        static_cast<SimChannelParams&>(channel) = ReadChannelRows(grid, Channel(n) + ".");
        channel.enabled = grid->GetPropertyValueAsBool(Channel(n) + ".enabled");
    }
    settings.pidUpdateRate = grid->GetPropertyValueAsDouble("pidupdaterate");
    settings.pidP = grid->GetPropertyValueAsDouble("proportional");
    settings.pidI = grid->GetPropertyValueAsDouble("integral");
    settings.pidD = grid->GetPropertyValueAsDouble("derivative");
    // Hands over a test that tells whether a row carries the grid's modified mark; a name with no
    // row counts as unmodified. The marks are read at this moment, so the settings have to be
    // collected before PropertyPanel::ClearModified removes them.
    SetSimChangeFlags(settings, [grid](const wxString& row) {
        const wxPGProperty* property = grid->GetPropertyByName(row);
        return property != nullptr && property->HasFlag(wxPG_PROP_MODIFIED);
    });
    return settings;
}
