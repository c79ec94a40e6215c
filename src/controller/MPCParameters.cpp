/*
 * Gives a loop's tuning set its defaults, checks it against the permitted ranges and advises on
 * the update interval. Validate passes the CV model and the enabled Ext models through CheckModel
 * and then, unless modelsOnly is set, goes on to the loop-wide fields. Errors travel through
 * LogError to the log and to the caller's optional list, which ProblemLines later turns into
 * message-box text. Checking changes nothing in the set and does not stop at the first error, so
 * one run collects the problems of many fields. CheckUpdateRate solves the same update-count
 * limits the other way round, for the interval instead of the count.
 */
#include "controller/MPCParameters.h"

#include "controller/Prompter.h"
#include "controller/TuningRanges.h"
#include "core/Logger.h"
#include "core/NumberText.h"

#include <wx/translation.h>
#include <wx/variant.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int errorLevel = 2;
constexpr int infoLevel = 0;
// Limits on a model's length counted in update intervals: at least 3 for Tau, at most 60 for dead
// time plus Tau. CheckUpdateRate has the same two numbers as the literals 3.0 and 60.0, so a
// change here must be made there too.
constexpr int minTauUpdates = 3;
constexpr int maxModelUpdates = 60;

// "%f" without the process locale: log lines always carry a decimal point.
wxString Fixed(double value)
{
    return wxString::FromUTF8(FormatDouble(value, 6));
}

// The integer part of x + 0.5, kept within int: estimates from a file can be
// anything, and an interval of 0 makes the quotient infinite.
long long RoundUpdates(double x)
{
    // A dead time of 0 over an interval of 0 gives NaN. std::clamp would hand it on unchanged, and
    // converting NaN to an integer is undefined behaviour.
    if (std::isnan(x))
        return 0;
    // 2.5 becomes 3 and 16.4 becomes 16. Truncation goes towards zero, so -1.2 becomes 0 and not
    // -1.
    const double rounded = std::trunc(x + 0.5);
    // The clamp has to come before the cast, because converting a double outside the target's
    // range is undefined. Returning long long lets callers add two such counts, or a small
    // constant, without overflow.
    return static_cast<long long>(std::clamp(rounded, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

int ClampToInt(long long value)
{
    // Brings a sum of update counts back to the int that a %d in a log line expects; two counts at
    // INT_MAX add up to more than an int holds.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Range checks are written so that a NaN, which compares false with
// everything, fails them instead of slipping through.
bool Within(double value, const TuningRange& range)
{
    return range.Holds(value);
}

void LogError(const wxString& text, std::vector<wxString>* problems)
{
    // The log gets the text in every case; a null list only means that the caller does not want
    // its own copy.
    Logger::Instance().Log(text, errorLevel);
    if (problems != nullptr)
        problems->push_back(text);
}

} // namespace

MPCParameters::MPCParameters(int loopNumber) : loop(loopNumber)
{
    // The plain number and flag fields have no initialisers in the class, so this call gives them
    // their first values. The loop number must already be set, because the default description is
    // built from it.
    SetDefaults();
}

void MPCParameters::SetDefaults()
{
    // The description contains the loop number, so resetting a set also discards a description the
    // user entered.
    loopdesc = wxString::Format("Loop %i Description", loop);
    // The timing defaults fit together: 8 s of dead time and 8 s of Tau at 0.5 s are 16 + 16 = 32
    // updates, within the limit of 60, and the horizon of 60 lies above the 16 + 2 that Validate
    // demands. Changing one of them means checking the others.
    updateinterval = 0.5;
    typeofprocess = 0;
    predictionhorizon = 60;
    rlsdeadband = 0.01;
    integralfactor = 0.3;
    pvintfilter = 0.0;
    cvintfilter = 0.0;
    spintfilter = 0.0;
    modelerrorfilter = 0.0;
    laguerrepole = 0.25;
    useopccvlimits = false;
    modelnumberforlearning = 0;
    intcvopmaxnew = 100.0;
    intcvopminnew = 0.0;
    normrate = 5.0;
    controlrate = 1.0;
    distgainfactor = 0.5;
    udistdt = 0.0;
    udisttau = 2.0;
    spthreshold = 1.0;
    cvthreshold = 1.0;
    extthreshold = 1.0;
    enablelearning = false;
    LearningStopOption = 0;
    Learning_EndFactor = 0.001;
    LearningCounterMax = 180;
    ModelAutoSave.fill(false);
    usesavedmodel = false;
    uselearningmodel = false;
    // A fresh ModelEstimate carries the defaults from its member initialisers, so the CV model and
    // the five Ext models all start out alike.
    model.fill(ModelEstimate{});
    distenabled = false;
    extenabled.fill(false);
    extsignaldelay.fill(0);
    pulseouttype = 1;
    sendcvoutwhenoffline = 1;
}

wxString MPCParameters::ModelName(int modelIndex)
{
    if (modelIndex == cvModel)
        return "CV-PV Model";
    // The index doubles as the Ext number, since 0 is the CV model. It is not range-checked here.
    return wxString::Format("Ext%d Model", modelIndex);
}

int MPCParameters::CheckModel(int modelIndex, double interval, double deadtime, double timeconstant,
                              double slopeduration, std::vector<wxString>* problems) const
{
    const wxString name = ModelName(modelIndex);
    int errors = 0;
    long long deadTimeUpdates = 0;
    long long tauUpdates = 0;
    // The divisions run only with an interval that passed its check. Otherwise both counts stay 0,
    // so an invalid interval also triggers the error for too few Tau updates below and counts at
    // least twice.
    if (!Within(interval, tuningRange::updateInterval))
    {
        LogError(wxString::Format("QVL-LoopID[%d]: Invalid UpdateRate : '%s' (Valid: 0.1 - 1000.0)", loop,
                                  Fixed(interval)), problems);
        ++errors;
    }
    else
    {
        deadTimeUpdates = RoundUpdates(deadtime / interval);
        tauUpdates = RoundUpdates(timeconstant / interval);
    }
    // Only the lower end is tested here and for Tau. Overlong times are caught by the update
    // count: even an infinite dead time is clamped to INT_MAX updates and so exceeds the limit of
    // 60.
    if (!(deadtime >= tuningRange::deadTime.minimum))
    {
        LogError(wxString::Format("QVL-LoopID[%d]: Invalid '%s' Dead Time Parameter : '%s' (Valid: 0 <= Dead Time)",
                                  loop, name, Fixed(deadtime)), problems);
        ++errors;
    }
    if (!(timeconstant >= tuningRange::timeConstant.minimum))
    {
        LogError(wxString::Format("QVL-LoopID[%d]: Invalid '%s' Tau Parameter : '%s' (Valid: 1 <= Tau)", loop, name,
                                  Fixed(timeconstant)), problems);
        ++errors;
    }
    // Each time is rounded separately before the sum. A dead time of 20 s and a Tau of 12 s at 0.5
    // s give 40 + 24 = 64 updates and fail; at 1 s they give 32 and pass.
    if (deadTimeUpdates + tauUpdates > maxModelUpdates)
    {
        LogError(wxString::Format("QVL-LoopID[%d]: Too many updates per DT+Tau for '%s' model (Increase the "
                                  "'UpdateRate' or decrease DT or Tau): '%d' (Valid: %d - %d)",
                                  loop, name, ClampToInt(deadTimeUpdates + tauUpdates), minTauUpdates,
                                  maxModelUpdates), problems);
        ++errors;
    }
    // At an interval of 0.5 s a Tau of 1 s is 2 updates and fails, while 1.25 s is 2.5, rounds to
    // 3 and passes.
    if (tauUpdates < minTauUpdates)
    {
        LogError(wxString::Format("QVL-LoopID[%d]: Number of updates per '%s' Tau below minimum: '%d' (Valid: %d - %d)",
                                  loop, name, ClampToInt(tauUpdates), minTauUpdates, maxModelUpdates), problems);
        ++errors;
    }
    // Tested whatever the process type is, so a self-regulating loop needs a positive slope
    // duration as well.
    if (!(slopeduration > 0.0))
    {
        LogError(wxString::Format("QVL-LoopID[%d]: Invalid '%s' Parameter : '%s' (0.0 < Slope)", loop, name,
                                  Fixed(slopeduration)), problems);
        ++errors;
    }
    return errors;
}

bool MPCParameters::Validate(bool modelsOnly, std::vector<wxString>* problems) const
{
    int errors = 0;
    for (int index = 0; index < static_cast<int>(model.size()); ++index)
    {
        // extenabled starts at Ext1 while model starts at the CV model, hence the shift by one.
        // Estimates of a disabled Ext model are skipped and may hold anything.
        if (index != cvModel && !extenabled[index - 1])
            continue;
        const ModelEstimate& m = model[index];
        errors += CheckModel(index, updateinterval, m.deadtime, m.timeconstant, m.slopeduration, problems);
        // A measured disturbance's gain divides by its step: a zero step has
        // no gain to scale the signal by.
        if (index != cvModel && !(std::isfinite(m.delta) && m.delta != 0.0))
        {
            LogError(wxString::Format("QVL-LoopID[%d]: Invalid '%s' Delta Parameter : '%s' (Delta <> 0)", loop,
                                      ModelName(index), Fixed(m.delta)), problems);
            ++errors;
        }
    }

    if (!modelsOnly)
    {
        // Holds errors by reference, so the checks below add to the same total as the model checks
        // above.
        const auto fail = [&errors, problems](const wxString& text) {
            LogError(text, problems);
            ++errors;
        };
        if (loop < 1 || loop > maxLoopNumber)
            fail(wxString::Format("QVL-Invalid Loop Number : '%d' (Valid : 1 - %d", loop, maxLoopNumber));
        if (!Within(laguerrepole, tuningRange::laguerrePole))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid LaguerrePole : '%s' (Valid: 0.1 - 1.0)", loop,
                                  Fixed(laguerrepole)));
        if (typeofprocess != 0 && typeofprocess != 1)
            fail(wxString::Format("QVL-LoopID[%d]: Invalid ProcessType : '%d' (Valid: 0, 1)", loop, typeofprocess));

        // A dead time of 8 s at 0.5 s gives 16 + 2 = 18, and the horizon must lie above that. The
        // interval may have failed its check already; an interval of 0 then yields INT_MAX + 2,
        // which still fits in long long.
        const long long minimumHorizon = RoundUpdates(model[cvModel].deadtime / updateinterval) + 2;
        if (predictionhorizon <= minimumHorizon)
            fail(wxString::Format("QVL-LoopID[%d]: Too short Prediction Horizon : '%d' (Valid Range: %d - 100)", loop,
                                  predictionhorizon, ClampToInt(minimumHorizon)));
        // Every tick sums powers of the network up to the horizon; a horizon
        // far beyond 100 would hold the loop's thread for minutes.
        else if (predictionhorizon > maxPredictionHorizon)
            fail(wxString::Format("QVL-LoopID[%d]: Too long Prediction Horizon : '%d' (Valid Range: %d - 100)", loop,
                                  predictionhorizon, ClampToInt(minimumHorizon)));

        // The internal limits matter only while the limits from OPC are not in use, so otherwise
        // their order is not checked.
        if (!useopccvlimits && !OutputLimitsOrdered(intcvopmaxnew, intcvopminnew))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid internal CV limits : CV Max '%s' is not above CV Min '%s'",
                                  loop, Fixed(intcvopmaxnew), Fixed(intcvopminnew)));
        if (!Within(rlsdeadband, tuningRange::rlsDeadBand))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid Deadband : '%s' (0<DB<1)", loop, Fixed(rlsdeadband)));
        if (!Within(pvintfilter, tuningRange::pvFilter))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid PV_filter : '%s' (valid range 0-0.9) ", loop,
                                  Fixed(pvintfilter)));
        if (!Within(spintfilter, tuningRange::spFilter))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid SP_filter : '%s' (valid range 0-0.99) ", loop,
                                  Fixed(spintfilter)));
        if (!Within(cvintfilter, tuningRange::cvFilter))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid CV_filter : '%s' (valid range 0-0.9) ", loop,
                                  Fixed(cvintfilter)));
        if (!Within(modelerrorfilter, tuningRange::modelErrorFilter))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid ModelError_filter : '%s' (valid range 0-0.9) ", loop,
                                  Fixed(modelerrorfilter)));
        if (!Within(integralfactor, tuningRange::integralFactor))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid Integrating Error Cancel Parameter : '%s' (0<= Param <=1)",
                                  loop, Fixed(integralfactor)));
        if (!Within(normrate, tuningRange::normRate))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid MPC_Norm_LR Parameter : '%s' (1.0< MPC_Norm_LR <=20.0)",
                                  loop, Fixed(normrate)));
        if (!Within(controlrate, tuningRange::controlRate))
            fail(wxString::Format("QVL-LoopID[%d]: Invalid ControlRate Parameter : '%s' (0.5< ControlRate <1.5)", loop,
                                  Fixed(controlrate)));
        if (!Within(distgainfactor, tuningRange::distGainFactor))
            fail(wxString::Format(
                "QVL-LoopID[%d]: Invalid DistGainFactor Parameter : '%s' (0<= DistGainFactor <=3.0)", loop,
                Fixed(distgainfactor)));
        // The field is an unsigned byte and cannot be negative, so testing the upper side is
        // enough. The same goes for sendcvoutwhenoffline below.
        if (LearningStopOption > 1)
            fail(wxString::Format(
                "QVL-LoopID[%d]: Invalid LearningStopOption Parameter : '%d' (LearningStopOption = 0 or 1)", loop,
                static_cast<int>(LearningStopOption)));
        if (LearningCounterMax < 11 || LearningCounterMax > 1000)
            fail(wxString::Format(
                "QVL-LoopID[%d]: Invalid LearningCounterMax Parameter : '%d' (0.0< LearningCounterMax <1000)", loop,
                LearningCounterMax));
        if (!Within(Learning_EndFactor, tuningRange::learningEndFactor))
            fail(wxString::Format(
                "QVL-LoopID[%d]: Invalid Learning_EndFactor Parameter : '%s' (0< Learning_EndFactor <1)", loop,
                Fixed(Learning_EndFactor)));
        // Unlike the model estimates, the signal delays are checked for disabled Ext inputs too.
        for (int ext = 0; ext < static_cast<int>(extsignaldelay.size()); ++ext)
        {
            if (!Within(extsignaldelay[ext], tuningRange::signalDelay))
                fail(wxString::Format(
                    "QVL-LoopID[%d]: Invalid 'Ext%d Signal Delay' Parameter : '%d' (0 <= Delay < %d)", loop,
                    ext + 1, extsignaldelay[ext], maxSignalDelay));
        }
        if (pulseouttype != 1 && pulseouttype != 2)
            fail(wxString::Format("QVL-LoopID[%d]: Invalid 'PulseOutType' Parameter : '%d' (Valid: 1, 2)", loop,
                                  pulseouttype));
        if (sendcvoutwhenoffline > 1)
            fail(wxString::Format("QVL-LoopID[%d]: Invalid 'Send_CV_OUT_WhenOffline' Parameter : '%d' (Valid: 0, 1)",
                                  loop, static_cast<int>(sendcvoutwhenoffline)));
    }

    // The summary goes to the log alone, at info level even after a failure. The list in problems
    // therefore holds nothing but the individual errors.
    if (errors > 0)
        Logger::Instance().Log(
            wxString::Format("QVL-LoopID[%d]: Validation of the tuning parameters - failed with %i error(s)", loop,
                             errors),
            infoLevel);
    else
        Logger::Instance().Log(wxString::Format("QVL-LoopID[%d]: Validation of the tuning parameters - Success", loop),
                               infoLevel);
    return errors == 0;
}

wxString MPCParameters::ProblemLines(const std::vector<wxString>& problems) const
{
    // Must match, character for character, the start of the texts that Validate and CheckModel
    // build, and needs the same loop number they were built with.
    const wxString prefix = wxString::Format("QVL-LoopID[%d]: ", loop);
    wxString lines;
    // A text without the prefix, such as the one for an invalid loop number, is kept whole. An
    // empty list gives an empty string.
    for (const wxString& problem : problems)
        lines << (problem.StartsWith(prefix) ? problem.Mid(prefix.length()) : problem) << "\n";
    return lines;
}

bool MPCParameters::CheckUpdateRate(Prompter& prompter) const
{
    const ModelEstimate& cv = model[cvModel];
    // At most 60 updates for dead time plus Tau means an interval of at least their sum / 60; at
    // least 3 updates per Tau means at most Tau / 3. The default estimates give 16 / 60 = 0.27 s
    // to 8 / 3 = 2.67 s.
    double lower = (cv.deadtime + cv.timeconstant) / 60.0;
    double upper = cv.timeconstant / 3.0;
    for (int ext = 0; ext < static_cast<int>(extenabled.size()); ++ext)
    {
        if (!extenabled[ext])
            continue;
        const ModelEstimate& m = model[ext + 1];
        // Each enabled Ext model can only narrow the range. One with 30 s of dead time and 30 s of
        // Tau raises a lower end of 0.27 s to 1 s and leaves an upper end of 2.67 s, as its own is
        // 10 s.
        lower = std::max(lower, (m.deadtime + m.timeconstant) / 60.0);
        upper = std::min(upper, m.timeconstant / 3.0);
    }
    // A single model can cause this when its dead time exceeds 19 times its Tau: 60 s and 3 s need
    // at least 1.05 s but allow at most 1 s. Two models can also exclude each other, one slow and
    // one fast.
    if (lower > upper)
    {
        prompter.ShowMessage(_("Update Rate - Invalid"),
                             wxString::Format(_("There is no valid 'UpdateRate' for all models!\nInvalid model "
                                                "estimates, please change them.\nCurrent Update Rate = %.2fs"),
                                              updateinterval),
                             PromptIcon::Warning);
        return false;
    }
    // The current interval is not compared with the range here, so this warning appears whenever a
    // range exists. The caller decides when it is due.
    prompter.ShowMessage(_("Current Update Rate - Invalid for the estimates"),
                         wxString::Format(_("Valid 'UpdateRate' for all models has range: [%.2fs - %.2fs].\nCurrent "
                                            "Update Rate : %.2fs"),
                                          lower, upper, updateinterval),
                         PromptIcon::Warning);
    return true;
}

void MPCParameters::ApplyModelProperty(const wxString& name, const wxVariant& value, ModelEstimate& estimate)
{
    // No conversion is attempted: a variant holding a whole number has the type "long" and leaves
    // the estimate as it was, as does an unknown name. Ranges are not checked here; that is left
    // to the validation.
    if (value.GetType() != "double")
        return;
    const double number = value.GetDouble();
    if (name == "delta")
        estimate.delta = number;
    else if (name == "deltapv")
        estimate.deltapv = number;
    else if (name == "deadtime")
        estimate.deadtime = number;
    else if (name == "timeconstant")
        estimate.timeconstant = number;
    else if (name == "slopeduration")
        estimate.slopeduration = number;
}
