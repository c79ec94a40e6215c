// The rules of the tuning report: what a loop's tuning should look like for
// the dynamics of its main model.
#include "views/TuningAnalysis.h"

#include "controller/ControllerMPC.h"
#include "controller/TuningRanges.h"
#include "views/TuningRules.h"

#include <wx/intl.h>

namespace
{
// Builds the tuning report by judging a loop's settings against the dynamics of its main model.
// FromLoop copies the settings into a plain TuningAnalysisInputs, TuningAnalysisLines turns that
// copy into labelled lines, and the TuningAnalysisReport overloads add the title or the message
// for a missing loop. The value helpers choose a wording from the bands in TuningRules, so a limit
// is changed there and its text here.
wxString UpdateRateValue(double r, const UpdateCounts& counts)
{
    // Six updates per time constant and 15 to 50 over the whole response give
    // the Laguerre models enough resolution without wasting the horizon.
    const char* verdict = nullptr;
    // The first match wins, so the order matters. With DT=55 and Tau=5 updates the total of 60
    // would be "bit fast", but the short time constant is tested first and gives "bit slow". With
    // DT=10 and Tau=20 the total is 30 and the verdict is OK, provided the interval itself is not
    // too fast.
    if (r < fastestUpdateInterval)
        verdict = wxTRANSLATE("%.1f(s) - too fast (DT=%d;Tau=%d;Total=%d updates)");
    else if (counts.tau < 6)
        verdict = wxTRANSLATE("%.1f(s) - bit slow (DT=%d;Tau=%d;Total=%d updates)");
    else if (counts.total > 50)
        verdict = wxTRANSLATE("%.1f(s) - bit fast (DT=%d;Tau=%d;Total=%d updates)");
    else if (counts.total < 15)
        verdict = wxTRANSLATE("%.1f(s) - bit slow (DT=%d;Tau=%d;Total=%d updates)");
    else
        verdict = wxTRANSLATE("%.1f(s) - OK (DT=%d;Tau=%d;Total=%d updates)");
    // wxTRANSLATE only marks the texts for the catalogue; the lookup happens here. One call serves
    // all five verdicts, so each must keep the same placeholders in the same order.
    return wxString::Format(wxGetTranslation(verdict), r, counts.deadTime, counts.tau, counts.total);
}

wxString HorizonValue(int horizon, const UpdateCounts& counts, bool integrating)
{
    // For DT=10 and Tau=20 updates, a self-regulating loop gets Error up to 10, TooShort at 11 and
    // 12, Short from 13 to 29 and Ok from 30. An integrating one is Short up to 34, Ok from 35 to
    // 49 and Long from 50; Long occurs for integrating loops only.
    switch (ClassifyHorizon(horizon, counts, integrating))
    {
    case HorizonBand::Error:
        // Names the end of the TooShort band, not of the Error band: with a dead time of 10
        // updates it asks for more than 12, which clears both.
        return wxString::Format(_("%d - ERROR (You have to increase PH to above %d)"), horizon, counts.deadTime + 2);
    case HorizonBand::TooShort:
        return wxString::Format(_("%d - too short (super aggressive control)"), horizon);
    case HorizonBand::Short:
        return wxString::Format(_("%d - short (aggressive control)"), horizon);
    case HorizonBand::Long:
        return wxString::Format(_("%d - long (slow load rejection)"), horizon);
    case HorizonBand::Ok:
        break;
    }
    return wxString::Format(_("%d - OK"), horizon);
}

wxString ControlRateValue(double rate)
{
    // Both limits belong to the OK band: 0.75 and 1.0 pass, 0.74 is low and 1.01 is high. The
    // class is taken from the unrounded rate, so 1.001 prints as 1.00 and is still called high.
    switch (ClassifyControlRate(rate))
    {
    case RateBand::High:
        return wxString::Format(_("%.2f - high (Control might be aggressive)"), rate);
    case RateBand::Low:
        return wxString::Format(_("%.2f - low (Control might be sluggish)"), rate);
    case RateBand::Ok:
        break;
    }
    return wxString::Format(_("%.2f - OK"), rate);
}

wxString NormRateValue(double rate)
{
    // OK runs from 5 to 15, both included.
    switch (ClassifyNormRate(rate))
    {
    case RateBand::High:
        return wxString::Format(_("%.2f - high (Model learning might be too fast)"), rate);
    case RateBand::Low:
        return wxString::Format(_("%.2f - bit small (Model learning might be too slow!)"), rate);
    case RateBand::Ok:
        break;
    }
    return wxString::Format(_("%.2f - OK"), rate);
}

// Integrating gains are slopes per update, far smaller than a
// self-regulating gain: they get three decimals.
wxString ModelValue(const TuningAnalysisInputs::Model& model, bool integrating, bool enabledPrefix)
{
    // Each variant is a complete format string, so translators get whole texts rather than a
    // prefix to join. A slope of 0.012 would read 0.0 with the one decimal of the self-regulating
    // form.
    if (enabledPrefix)
        return integrating ? wxString::Format(_("Enabled; DT=%.1f; Tau=%.1f; Gain=%.3f"), model.deadTime, model.tau,
                                              model.gain)
                           : wxString::Format(_("Enabled; DT=%.1f; Tau=%.1f; Gain=%.1f"), model.deadTime, model.tau,
                                              model.gain);
    return integrating ? wxString::Format(_("DT=%.1f; Tau=%.1f; Gain=%.3f"), model.deadTime, model.tau, model.gain)
                       : wxString::Format(_("DT=%.1f; Tau=%.1f; Gain=%.1f"), model.deadTime, model.tau, model.gain);
}

wxString Number(double value)
{
    return wxString::Format("%.2f", value);
}
} // namespace

TuningAnalysisInputs TuningAnalysisInputs::FromLoop(const ControllerMPC& loop)
{
    // From here on the report works on this copy and does not go back to the loop.
    TuningAnalysisInputs in;
    in.loopNumber = loop.GetIndex();
    in.description = loop.GetDescription();
    in.updateInterval = loop.GetUpdateInterval();
    in.processType = loop.GetProcessType();
    // Position 0 is Ext1. The arrays of models and learning-range marks below keep the same order,
    // because TuningAnalysisLines reads all three with one index.
    in.extEnabled = {loop.IsExt1Enabled(), loop.IsExt2Enabled(), loop.IsExt3Enabled(), loop.IsExt4Enabled(),
                     loop.IsExt5Enabled()};
    in.caseId = loop.GetCaseId();
    in.laguerrePole = loop.GetLaguerrePole();
    in.predictionHorizon = loop.GetPredictionHorizon();
    in.controlRate = loop.GetControlRate();
    in.normRate = loop.GetNormRate();
    in.useExternalCvLimits = loop.UseExternalCvLimits();
    in.cvMax = loop.GetCvMax();
    in.cvMin = loop.GetCvMin();
    in.main = {loop.GetMainDeadTime(), loop.GetMainTau(), loop.GetMainGain()};
    // The values are matched by position to Model's fields: dead time, tau, gain. All three are
    // doubles, so a swapped pair would compile and show wrong numbers.
    in.ext = {Model{loop.GetExt1DeadTime(), loop.GetExt1Tau(), loop.GetExt1Gain()},
              Model{loop.GetExt2DeadTime(), loop.GetExt2Tau(), loop.GetExt2Gain()},
              Model{loop.GetExt3DeadTime(), loop.GetExt3Tau(), loop.GetExt3Gain()},
              Model{loop.GetExt4DeadTime(), loop.GetExt4Tau(), loop.GetExt4Gain()},
              Model{loop.GetExt5DeadTime(), loop.GetExt5Tau(), loop.GetExt5Gain()}};
    in.distEnabled = loop.IsDistEnabled();
    in.distDeadTime = loop.GetDistDeadTime();
    in.distTau = loop.GetDistTau();
    in.distGainFactor = loop.GetDistGainFactor();
    in.learningEnabled = loop.IsLearningEnabled();
    in.pvOutsideLearningRange = loop.IsPvOutsideLearningRange();
    in.extOutsideLearningRange = {loop.IsExt1OutsideLearningRange(), loop.IsExt2OutsideLearningRange(),
                                  loop.IsExt3OutsideLearningRange(), loop.IsExt4OutsideLearningRange(),
                                  loop.IsExt5OutsideLearningRange()};
    in.useLearningModel = loop.UseLearningModel();
    in.useSavedModel = loop.UseSavedModel();
    in.spThreshold = loop.GetSpLearningThreshold();
    in.cvThreshold = loop.GetCvLearningThreshold();
    in.extThreshold = loop.GetExtLearningThreshold();
    in.pvFilter = loop.GetPvFilter();
    in.spFilter = loop.GetSpFilter();
    in.cvFilter = loop.GetCvFilter();
    in.modelErrorFilter = loop.GetModelErrorFilter();
    in.integralFactor = loop.GetIntegralFactor();
    in.extSignalDelay = {loop.GetExt1SignalDelay(), loop.GetExt2SignalDelay(), loop.GetExt3SignalDelay()};
    return in;
}

ReportLines TuningAnalysisLines(const TuningAnalysisInputs& in)
{
    ReportLines lines;
    const auto add = [&](const wxString& label, const wxString& value) { lines.push_back({label, value}); };
    // Only the main model is counted; these counts judge both the update rate and the prediction
    // horizon.
    const UpdateCounts counts = CountUpdates(in.main.deadTime, in.main.tau, in.updateInterval);
    const bool integrating = in.processType != 0;

    add(_("Update Rate\t: "), UpdateRateValue(in.updateInterval, counts));
    add(_("Process Type\t: "), integrating ? _("Integrating") : _("Self-Regulating"));
    add(_("Main Model\t: "), ModelValue(in.main, integrating, false));
    for (std::size_t n = 0; n < in.ext.size(); ++n)
    {
        if (in.extEnabled[n])
            add(wxString::Format(_("Ext%zu Model\t\t: "), n + 1), ModelValue(in.ext[n], integrating, true));
    }
    if (in.caseId > 0)
        add(_("Case ID\t\t: "), wxString::Format("%d", in.caseId));
    // Shown only when the pole differs from the recommended one, so a report without this line has
    // the expected pole.
    if (!IsRecommendedPole(in.laguerrePole))
        add(_("Laguerre Pole\t: "), wxString::Format(_("%.2f (Must be 0.25)"), in.laguerrePole));
    add(_("Pred. Horizon\t: "), HorizonValue(in.predictionHorizon, counts, integrating));
    add(_("QVL Ctrl Rate\t: "), ControlRateValue(in.controlRate));
    add(_("QVL Norm. Rate\t: "), NormRateValue(in.normRate));
    // External limits are shown as they are, without a check of their order. The loop's own limits
    // appear only when they fail that check; in order, they add no line.
    if (in.useExternalCvLimits)
    {
        add(_("Use Ext Limits\t: "), _("Yes"));
        add(_("QVL Max CV\t: "), Number(in.cvMax));
        add(_("QVL Min CV\t: "), Number(in.cvMin));
    }
    else if (!OutputLimitsOrdered(in.cvMax, in.cvMin))
    {
        // The loop's own limits, crossed (a stored project's): the output
        // is pinned to the lower one.
        add(_("QVL Max CV\t: "), wxString::Format(_("%s - ERROR (must be above QVL Min CV)"), Number(in.cvMax)));
        add(_("QVL Min CV\t: "), Number(in.cvMin));
    }
    if (in.distEnabled)
        add(_("UnMe.Dist.Model\t: "), wxString::Format(_("Enabled; DT=%.2f; Tau=%.2f; Gain factor=%.3f"),
                                                       in.distDeadTime, in.distTau, in.distGainFactor));
    if (in.learningEnabled)
        add(_("Master Learning\t: "), _("Enabled"));
    // Using the learning model and learning itself are separate switches, so the line points out
    // when the first is on without the second.
    if (in.useLearningModel)
        add(_("Use learn. model\t: "),
            in.learningEnabled ? _("Yes") : _("Yes - but 'Master Learning' is Disabled!"));
    add(_("Use saved model\t: "), in.useSavedModel ? _("Yes") : _("No"));
    if (in.learningEnabled)
    {
        add(_("SP learning thr\t: "), Number(in.spThreshold));
        add(_("CV learning thr\t: "), Number(in.cvThreshold));
        add(_("Ext learning thr\t: "), Number(in.extThreshold));
    }
    const std::array<std::pair<wxString, double>, 4> filters{{{_("PV internal filter\t: "), in.pvFilter},
                                                              {_("SP internal filter\t: "), in.spFilter},
                                                              {_("CV internal filter\t: "), in.cvFilter},
                                                              {_("Model Error filter\t: "), in.modelErrorFilter}}};
    // A filter factor of zero or less gets no line; the others follow in the order of the array.
    for (const auto& [label, factor] : filters)
    {
        if (factor > 0.0)
            add(label, Number(factor));
    }
    if (in.processType == 1)
        add(_("Integral factor\t: "), Number(in.integralFactor));
    for (std::size_t n = 0; n < in.extSignalDelay.size(); ++n)
    {
        // Only an exact zero is left out.
        if (in.extSignalDelay[n] != 0.0)
            add(wxString::Format(_("Ext%zu delay \t\t: "), n + 1), Number(in.extSignalDelay[n]));
    }
    // Comes last and only with learning enabled, since the range marks explain nothing while
    // learning is off.
    if (in.learningEnabled)
    {
        // Why a model does not learn right now; these states are not translated.
        if (in.pvOutsideLearningRange)
            add(_("Learning Main \t: "), "OFF (PV is not within ID limits)");
        for (std::size_t n = 0; n < in.ext.size(); ++n)
        {
            // A disabled channel is skipped even when out of range. Several lines may carry the
            // same label here; the channel number in the value tells them apart.
            if (in.extEnabled[n] && in.extOutsideLearningRange[n])
                add(_("Model Learning \t: "), wxString::Format("OFF (Ext%zu is not within ID limits)", n + 1));
        }
    }
    return lines;
}

ReportContent TuningAnalysisReport(const TuningAnalysisInputs& inputs)
{
    // Needs no controller, so a report can be made from inputs filled in by hand.
    ReportContent report;
    report.title = wxString::Format(_("Loop %i (%s) - Tuning Analysis"), inputs.loopNumber, inputs.description);
    report.lines = TuningAnalysisLines(inputs);
    return report;
}

ReportContent TuningAnalysisReport(const ControllerMPC* loop)
{
    // FromLoop takes a reference, so a missing loop has to be answered before the pointer is
    // dereferenced.
    if (loop == nullptr)
        return {_("No controller"), {}, _("There is no active controller")};
    return TuningAnalysisReport(TuningAnalysisInputs::FromLoop(*loop));
}
