// The setup analysis of a loop against a process case: which update interval,
// horizon, rates and model gains suit the case's models.
#include "views/LoopSetupAnalysis.h"

#include "controller/ControllerMPC.h"
#include "controller/ProcessCase.h"
#include "views/TuningRules.h"

#include <wx/intl.h>

#include <cmath>

namespace
{
// Turns a snapshot of a loop's tuning and a process case's models into advice texts. FromLoop
// copies the values, AnalyseLoopSetup files each message under one of these indices, and
// FormatLoopSetupAnalysis prints the groups in index order, so the order of adding messages
// matters only within a group. Pole, horizon and the two rates are judged first, whatever the
// models look like. A hard limit then ends the analysis early; otherwise the interval band, the
// gains and the enabled channels follow. The message builders keep no state.
enum Group : std::size_t
{
    PoleGroup = 0,
    TooFastGroup = 1,
    HorizonGroup = 2,
    ControlRateGroup = 3,
    NormRateGroup = 4,
    ModelGroup = 5,
    // Ext1 to Ext5 take indices 6 to 10, which fills the eleven slots of LoopSetupMessages. A new
    // group placed before this one shifts them and needs a larger loopSetupGroupCount, or the last
    // channel would write past the array.
    FirstExtGroup = 6,
};

// Channels count from 0 in the arrays and from 1 in the texts: channel 3 gives "Ext4", the string
// AddChannelDynamics compares with to pick its wording.
wxString ExtName(std::size_t channel)
{
    return wxString::Format("Ext%zu", channel + 1);
}

// ClassifyHorizon gives the verdict, while the range printed beside it is worked out here from the
// same counts. A change to the bands has to be carried into both.
wxString HorizonMessage(int horizon, const UpdateCounts& counts, bool integrating)
{
    // An integrating loop's recommended range is its band, closed at both
    // ends: beyond it the loop rejects a load too slowly.
    const int start = RecommendedHorizonStart(counts, integrating);
    const int end = RecommendedIntegratingHorizonEnd(counts);
    switch (ClassifyHorizon(horizon, counts, integrating))
    {
    // Both bands share one text, so the report does not tell them apart.
    case HorizonBand::Error:
    case HorizonBand::TooShort:
        // An integrating loop is shown the end of its own band; for a self-regulating one the
        // upper figure is an offset from the start, so a start of 40 prints 40 - 60.
        return wxString::Format(
            _("- 'Prediction Horizon' (%d) is too low (super aggressive control)! Recommended range: (%d - %d) updates"),
            horizon, start, integrating ? end : start + 20);
    case HorizonBand::Short:
        return wxString::Format(
            _("- 'Prediction Horizon' (%d) is low (aggressive control)! Recommended range: (%d - %d) updates"), horizon,
            start, integrating ? end : start + 25);
    case HorizonBand::Long:
        return wxString::Format(
            _("- 'Prediction Horizon' (%d) is high (slow load rejection)! Recommended range: (%d - %d) updates"),
            horizon, start, end);
    // The OK text stands after the switch. A band added to HorizonBand without a case of its own
    // would also drop out here and be reported as OK.
    case HorizonBand::Ok:
        break;
    }
    // Only an integrating loop has an upper end to show when the horizon is fine; the
    // self-regulating text names the lower bound alone.
    if (integrating)
        return wxString::Format(_("- 'Prediction Horizon' (%d) is OK! Recommended range: (%d - %d) updates"), horizon,
                                start, end);
    return wxString::Format(_("- 'Prediction Horizon' (%d) is OK! Recommended range: (above %d) updates"), horizon,
                            start);
}

// The band is chosen on the full value but the text rounds to two decimals, so a rate just outside
// a limit can read as if it lay on it.
wxString ControlRateMessage(double rate)
{
    switch (ClassifyControlRate(rate))
    {
    case RateBand::High:
        return wxString::Format(_("- 'Control Rate' (%.2f) high (Control might be aggressive)! Recommended value: 1.0"),
                                rate);
    case RateBand::Low:
        return wxString::Format(_("- 'Control Rate' (%.2f) low (Control might be sluggish)! Recommended value: 1.0"),
                                rate);
    case RateBand::Ok:
        break;
    }
    return wxString::Format(_("- 'Control Rate' (%.2f) is OK."), rate);
}

// The 5-15 in both texts is fixed wording. If the limits behind ClassifyNormRate change, these
// texts and their translations have to change with them.
wxString NormRateMessage(double rate)
{
    switch (ClassifyNormRate(rate))
    {
    case RateBand::High:
        return wxString::Format(
            _("- 'Scaling Rate' (%.2f) is bit high. Model learning might be too fast! Recommended value: 5-15"), rate);
    case RateBand::Low:
        return wxString::Format(
            _("- 'Scaling Rate' (%.2f) is bit small. Model learning might be too slow! Recommended value: 5-15"), rate);
    case RateBand::Ok:
        break;
    }
    return wxString::Format(_("- 'Scaling Rate' (%.2f) is OK."), rate);
}

// The band check of an update interval that passed the hard limits: fast
// enough to see the dynamics (40 updates over dead time and time constant)
// and slow enough not to waste the horizon (15 updates per time constant).
wxString UpdateBandMessage(double interval, const LoopSetupInputs::Model& main)
{
    // With tau 30 s and a dead time of 10 s the band is 1.0 to 2.0 s: 0.8 s is reported as fast,
    // 2.5 s as slow, and both ends themselves count as OK.
    const double lo = (main.tau + main.deadTime) / 40.0;
    const double hi = main.tau / 15.0;
    if (interval < lo)
        return wxString::Format(
            _("- 'Update Rate' (%.2f) is bit fast. Consider the 'Update Rate' to be in the range: (%.2f - %.2f) (s)"),
            interval, lo, hi);
    if (interval > hi)
        return wxString::Format(
            _("- 'Update Rate' (%.2f) is bit slow. Consider the 'Update Rate' to be in the range: (%.2f - %.2f) (s)"),
            interval, lo, hi);
    return wxString::Format(_("- 'Update Rate' (%.2f) is OK."), interval);
}

// The texts of one gain verdict, for the main model or for a channel.
struct GainTexts
{
    // low and high take the gain only, bitLow, bitHigh and ok take the gain and the two band ends;
    // channel texts add the name. The format specifiers of each text, translated ones included,
    // must match the arguments GainMessage passes.
    const char* low;
    const char* bitLow;
    const char* high;
    const char* bitHigh;
    const char* ok;
};

// Indexed by [integrating][a channel rather than the main model]. The
// channel texts take the channel's name in place of %s.
const GainTexts gainTexts[2][2] = {
    {
        {
            wxTRANSLATE("- 'Gain' for main model (%.2f) is low. Increase CV signal range (or decrease PV range)."),
            wxTRANSLATE("- 'Gain' for main model (%.2f) is OK, but bit low. Good abs range for model gain (%.2f-%.2f)"),
            wxTRANSLATE("- 'Gain' for main model (%.2f) is high. Decrease CV signal range (or increase PV range)."),
            wxTRANSLATE("- 'Gain' for main model (%.2f) is OK, but bit high. Good abs range for model gain (%.2f-%.2f)"),
            wxTRANSLATE("- 'Gain' for main model (%.2f) is OK. Good abs range for model gain (%.2f-%.2f)"),
        },
        {
            wxTRANSLATE("- 'Gain' for %s model (%.2f) is low. Increase %s signal range (or decrease PV range)."),
            wxTRANSLATE("- 'Gain' for %s model (%.2f) is OK, but bit low. Good abs range for model gain (%.2f-%.2f)"),
            wxTRANSLATE("- 'Gain' for %s model (%.2f) is high. Decrease %s signal range (or increase PV range)."),
            wxTRANSLATE("- 'Gain' for %s model (%.2f) is OK, but bit high. Good abs range for model gain (%.2f-%.2f)"),
            wxTRANSLATE("- 'Gain' for %s model (%.2f) is OK. Good abs range for model gain (%.2f-%.2f)"),
        },
    },
    {
        {
            wxTRANSLATE("- 'Gain' for main model (%.4f) is low. Increase CV signal range (or decrease PV range)."),
            wxTRANSLATE("- 'Gain' for main model (%.4f) is OK, but bit low. Good abs range for model gain (%.2f-%.2f)"),
            wxTRANSLATE("- 'Gain' for main model (%.4f) is high. Check the Slope or decrease CV range/increase PV range."),
            wxTRANSLATE("- 'Gain' for main model (%.4f) is OK, but bit high. Good abs range for model gain (%.2f-%.2f)"),
            wxTRANSLATE("- 'Gain' for main model (%.4f) is OK. Good abs range for model gain (%.2f-%.2f)"),
        },
        {
            wxTRANSLATE("- 'Gain' for %s model (%.4f) is low. Increase %s signal range (or decrease PV range)."),
            wxTRANSLATE("- 'Gain' for %s model (%.4f) is OK, but bit low. Good abs range for model gain (%.2f-%.2f)"),
            wxTRANSLATE("- 'Gain' for %s model (%.4f) is high. Check the Slope or decrease %s/increase PV range."),
            wxTRANSLATE("- 'Gain' for %s model (%.4f) is OK, but bit high. Good abs range for model gain (%.2f-%.2f)"),
            wxTRANSLATE("- 'Gain' for %s model (%.4f) is OK. Good abs range for model gain (%.2f-%.2f)"),
        },
    },
};

// Self-regulating gains are judged on 0.75..3.0, integrating ones (a slope
// per update) on 0.03..0.12; half the lower and twice the upper end mark the
// ranges that need a change of signal ranges.
wxString GainMessage(double gain, bool integrating, const wxString& channel)
{
    const double low = integrating ? 0.03 : 0.75;
    const double high = integrating ? 0.12 : 3.0;
    // The sign only tells the direction of the response, so -1.5 is judged like 1.5. The texts
    // still print the signed gain.
    const double a = std::fabs(gain);
    // An empty name stands for the main model and selects the texts without %s, so a channel must
    // be passed with its name.
    const bool main = channel.empty();
    const GainTexts& texts = gainTexts[integrating ? 1 : 0][main ? 0 : 1];

    // The change-the-range texts name the channel twice, the band texts once.
    const auto rangeAdvice = [&](const char* text) {
        // wxTRANSLATE only marks the table's literals for extraction; the lookup happens here at
        // each call and so uses the language active at that moment.
        return main ? wxString::Format(wxGetTranslation(text), gain)
                    : wxString::Format(wxGetTranslation(text), channel, gain, channel);
    };
    const auto bandAdvice = [&](const char* text) {
        return main ? wxString::Format(wxGetTranslation(text), gain, low, high)
                    : wxString::Format(wxGetTranslation(text), channel, gain, low, high);
    };
    // The outer limits are tested before the inner ones, since a gain below low / 2 is also below
    // low. For a self-regulating loop 0.3 is low (under 0.375), 0.5 a bit low, 0.75 OK, 4.0 a bit
    // high and 7.0 high.
    if (a < low / 2.0)
        return rangeAdvice(texts.low);
    if (a < low)
        return bandAdvice(texts.bitLow);
    if (a > high * 2.0)
        return rangeAdvice(texts.high);
    if (a > high)
        return bandAdvice(texts.bitHigh);
    return bandAdvice(texts.ok);
}

// A measured disturbance is cancelled well only when its model reaches PV no
// earlier than the main model and about as fast.
void AddChannelDynamics(std::vector<wxString>& group, const wxString& name, const LoopSetupInputs::Model& ext,
                        const LoopSetupInputs::Model& main, double interval)
{
    // One update interval of surplus is tolerated, as the delay is counted in whole updates: with
    // 5 s on the main model and a 1 s interval, 6 s passes and 6.5 s gets the advice. This test
    // stands apart from the chain below, so a channel can also receive a verdict there.
    if (ext.deadTime > main.deadTime + interval)
    {
        // Delaying the channel's signal by the surplus lines its effect up with the main model's.
        const int delay = WholeUpdates(ext.deadTime - main.deadTime, interval);
        group.push_back(wxString::Format(
            _("- '%s' DT (%.2f) is too long. Set %s 'Dead Time' to %.2f(s) and '%s delay' to %d updates."), name,
            ext.deadTime, name, main.deadTime, name, delay));
    }
    // The first match ends this chain, so a channel whose dead time is too short is not judged on
    // tau. With a main dead time of 11 s the limit is about 10 s. For a main tau of 20 s and a 1 s
    // interval, a channel tau from 18 to 21 s is accepted.
    if (ext.deadTime < main.deadTime / 1.1)
        group.push_back(wxString::Format(
            _("- '%s' DT (%.2f) is shorter than main model. %s cancelation can't be perfect."), name, ext.deadTime,
            name));
    else if (ext.tau > main.tau + interval)
        group.push_back(wxString::Format(
            _("- '%s' model 'Tau' (%.2f) is bit long. Set '%s Time Constant' close to %.2f (s)."), name, ext.tau, name,
            main.tau));
    else if (ext.tau < 0.9 * main.tau)
        group.push_back(name == "Ext4"
                            ? wxString::Format(_("- 'Ext4' model 'Tau' (%.2f) is bit short. Set 'Ext4 Tau' close to %.2f "
                                                 "(s)."),
                                               ext.tau, main.tau)
                            : wxString::Format(_("- '%s' model 'Tau' (%.2f) is bit short. Set '%s Time Constant' close "
                                                 "to %.2f (s)."),
                                               name, ext.tau, name, main.tau));
    else
        group.push_back(wxString::Format(_("- '%s' model estimates (DT=%.2f; Tau=%.2f) - OK."), name, ext.deadTime,
                                         ext.tau));
}
} // namespace

// Gathers everything the analysis needs into plain values, so AnalyseLoopSetup can run on
// hand-made inputs without a loop or a case.
LoopSetupInputs LoopSetupInputs::FromLoop(const ControllerMPC& loop, const ProcessCase& shownCase)
{
    LoopSetupInputs inputs;
    inputs.updateInterval = loop.GetUpdateInterval();
    inputs.laguerrePole = loop.GetLaguerrePole();
    inputs.controlRate = loop.GetControlRate();
    inputs.normRate = loop.GetNormRate();
    inputs.processType = loop.GetProcessType();
    inputs.predictionHorizon = loop.GetPredictionHorizon();
    inputs.distEnabled = loop.IsDistEnabled();
    inputs.learningEnabled = loop.IsLearningEnabled();
    inputs.useLearningModel = loop.UseLearningModel();

    const auto model = [&](std::size_t index) {
        const ProcessCase::Model& stored = shownCase.models[index];
        // The values are matched by position to enabled, deadTime, tau and gain; three of them are
        // doubles, so a reordering of Model's members would mix them up without a compile error.
        return Model{true, stored.deadtime, stored.tau, stored.gain};
    };
    inputs.main = model(0);
    for (std::size_t channel = 0; channel < inputs.ext.size(); ++channel)
    {
        // The stored models begin with the main one, the switches do not: Ext1 is models[1] but
        // extEnabled[0].
        inputs.ext[channel] = model(channel + 1);
        // Replaces the true that the lambda sets for every model; without this line switched-off
        // channels would be judged too.
        inputs.ext[channel].enabled = shownCase.extEnabled[channel];
    }
    return inputs;
}

LoopSetupMessages AnalyseLoopSetup(const LoopSetupInputs& inputs)
{
    LoopSetupMessages groups;
    const double r = inputs.updateInterval;
    // Counted once for the main model; the horizon verdict and two of the hard limits below rest
    // on these same numbers.
    const UpdateCounts counts = CountUpdates(inputs.main.deadTime, inputs.main.tau, r);

    if (!IsRecommendedPole(inputs.laguerrePole))
        groups[PoleGroup].push_back(wxString::Format(
            _("- 'Laguerre Pole' (%.3f) has changed (OK for simulation ONLY)! Recommended value: 0.25"),
            inputs.laguerrePole));
    // Horizon and rates are judged ahead of the hard limits, so their messages are in the result
    // even when one of those returns early.
    groups[HorizonGroup].push_back(HorizonMessage(inputs.predictionHorizon, counts, inputs.processType != 0));
    groups[ControlRateGroup].push_back(ControlRateMessage(inputs.controlRate));
    groups[NormRateGroup].push_back(NormRateMessage(inputs.normRate));

    // The hard limits: any of them makes judging the models pointless.
    std::vector<wxString>& models = groups[ModelGroup];
    if (r < fastestUpdateInterval)
    {
        groups[TooFastGroup].push_back(
            wxString::Format(_("Update Rate=%f(s) is too fast (Fastest Update Rate = 0.1s)."), r));
        return groups;
    }
    // A time constant must last at least 3 updates. At an interval of 2 s the text therefore asks
    // for a TAU of 6 s.
    if (counts.tau < 3)
    {
        models.push_back(wxString::Format(
            _("Main Model TAU=%f is too short! Minimum Valid TAU for the Update rate of %f should be %f(s)"),
            inputs.main.tau, r, 3.0 * r));
        return groups;
    }
    if (counts.total > 60)
    {
        models.push_back(wxString::Format(
            _("Update Rate (%f) is too fast for the Main model. Fastest Update Rate could be: %f(s)"), r, 3.0 * r));
        return groups;
    }
    // Refused only when all three switches are on together. This concerns the loop's settings
    // rather than the model's timing, yet it also ends the analysis before any gain or channel is
    // judged.
    if (inputs.distEnabled && inputs.learningEnabled && inputs.useLearningModel)
    {
        models.push_back(
            _("-Error:'Dist Enabled' can't be true while 'Master learning' and 'Use learning model' are enabled!"));
        return groups;
    }

    // Any non-zero type counts as integrating, the same test as for the horizon above; the two
    // must agree or the advice would mix both kinds of process.
    const bool integrating = inputs.processType != 0;
    models.push_back(UpdateBandMessage(r, inputs.main));
    models.push_back(GainMessage(inputs.main.gain, integrating, wxString()));
    for (std::size_t channel = 0; channel < inputs.ext.size(); ++channel)
    {
        const LoopSetupInputs::Model& ext = inputs.ext[channel];
        // A disabled channel gets neither dynamics nor gain advice; its group stays empty and is
        // left out of the text.
        if (!ext.enabled)
            continue;
        AddChannelDynamics(groups[FirstExtGroup + channel], ExtName(channel), ext, inputs.main, r);
        // Gains go into the shared model group, so they are printed ahead of the dynamics of all
        // channels, although this loop adds them afterwards.
        models.push_back(GainMessage(ext.gain, integrating, ExtName(channel)));
    }
    return groups;
}

wxString FormatLoopSetupAnalysis(const LoopSetupMessages& messages)
{
    wxString text = "Overall tuning analysis summary:\n";
    // wxString takes the character first and the count second, the reverse of std::string; swapped
    // arguments would not give this line of 36 dashes.
    text << wxString('-', 36) << "\n";
    for (const std::vector<wxString>& group : messages)
    {
        // Without this skip each empty group would leave a blank line.
        if (group.empty())
            continue;
        // The line break goes before every message but the first, and one more closes the group:
        // two messages give "a\nb\n", with no blank line before the next group.
        for (std::size_t i = 0; i < group.size(); ++i)
            text << (i == 0 ? "" : "\n") << group[i];
        text << "\n";
    }
    return text;
}

wxString LoopSetupAnalysisText(const LoopSetupInputs& inputs)
{
    return FormatLoopSetupAnalysis(AnalyseLoopSetup(inputs));
}
