// The simulator setup summary: the simulated loop's settings as report lines.
#include "views/SimulatorSummary.h"

#include "controller/Controller.h"
#include "simulator/Simulator.h"
#include "views/TuningRules.h"

#include <wx/intl.h>

namespace
{
// The numbers that matter for the loop's process type: second-order
// processes are set by natural frequency and damping, integrating ones by a
// slope per update interval.
wxString ModelValue(const SimChannelParams& model, int processType, double updateRate)
{
    // Each case passes exactly the numbers its format names, in that order. Any type other than
    // the two self-regulating ones is written as integrating, with the update rate as the last
    // argument because the gain is a slope over that interval.
    switch (processType)
    {
    case kSimFirstOrder:
        return wxString::Format(_("DT=% .2f s; Tau=%.2f s; Gain=%.3f"), model.deadTime, model.tau, model.gain);
    case kSimSecondOrder:
        return wxString::Format(_("DT=%.2f; Nat.Freq.=%.2f; Damp. Fac.=%.2f; Gain=%.3f"), model.deadTime,
                                model.naturalFreq, model.damping, model.gain);
    default:
        return wxString::Format(_("DT=%.2f; Tau=%.2f; Gain=%.3f per %.3f s"), model.deadTime, model.tau, model.gain,
                                updateRate);
    }
}

wxString ProcessTypeText(int processType)
{
    // Falls back to integrating for the same values as ModelValue, so the type line and the model
    // lines agree.
    switch (processType)
    {
    case kSimFirstOrder:
        return _("First Order; Self-Regulating");
    case kSimSecondOrder:
        return _("Second Order; Self-Regulating");
    default:
        return _("Integrating");
    }
}
} // namespace

ReportLines SimulatorSummaryLines(const SimLoopSettings& settings)
{
    ReportLines lines;
    const auto add = [&](const wxString& label, const wxString& value) { lines.push_back({label, value}); };
    const double rate = settings.updateRate;
    // The rate is in seconds per update, so a smaller number is faster. A rate exactly equal to
    // fastestUpdateInterval still counts as OK.
    add(_("Update Rate\t: "), wxString::Format("%.2f", rate) + " s - "
                                  + (rate >= fastestUpdateInterval ? _("OK") : _("too fast")));
    add(_("Process Type\t: "), ProcessTypeText(settings.processType));
    // Noise of zero gets no line at all.
    if (settings.noise > 0.0)
        add(_("Noise\t: "), wxString::Format("%.2f", settings.noise) + " % - " + _("OK"));
    add(_("SP Tracking\t: "), settings.spTracking ? "Yes" : "No");
    add(_("Main Model\t: "), ModelValue(settings.main, settings.processType, rate));
    for (std::size_t n = 0; n < settings.ext.size(); ++n)
    {
        // Disabled channels are left out, but the others keep their own number: with only index 2
        // enabled the report shows "Ext3". A channel is written in the form of the loop's process
        // type, as it has none of its own.
        if (settings.ext[n].enabled)
            add(wxString::Format(_("Ext%zu Model\t: "), n + 1), ModelValue(settings.ext[n], settings.processType, rate));
    }
    return lines;
}

std::optional<SimLoopSettings> SimulatedLoopSettings(const Simulator& simulator, int loopNumber)
{
    // Found by its number: a summary of another loop's process would mislead.
    const std::optional<std::size_t> index = simulator.IndexOfLoop(loopNumber);
    SimLoopSettings settings;
    // The index is tested first, so it is dereferenced only when the loop was found.
    // GetLoopSettings fills `settings` through its argument, and the record is returned only when
    // that call reports success.
    if (!index || !simulator.GetLoopSettings(*index, settings))
        return std::nullopt;
    return settings;
}

ReportContent SimulatorSummaryReport(const Simulator* simulator, const Controller* loop)
{
    // Must come before the title, which reads the loop. The three parts are the title, no lines,
    // and the message.
    if (loop == nullptr)
        return {_("No controller"), {}, _("There is no active controller")};
    ReportContent report;
    report.title = wxString::Format(_("Simulator Loop %i (%s) - Setup Summary"), loop->GetIndex(),
                                    loop->GetDescription());
    // An absent simulator and a simulator without this loop both end as nullopt, so both lead to
    // the same message below.
    const std::optional<SimLoopSettings> settings =
        simulator != nullptr ? SimulatedLoopSettings(*simulator, loop->GetIndex()) : std::nullopt;
    if (settings)
        report.lines = SimulatorSummaryLines(*settings);
    else
        report.message = wxString::Format(_("The simulator has no loop %d."), loop->GetIndex());
    return report;
}
