// Edited tuning on its way to the running loop: a deployed row of the
// property page into the edited set, and the activation of the edited set
// with the change marks that tell the initialisation what to rebuild.
#include "controller/ControllerMPC.h"

#include "controller/LoopHost.h"
#include "controller/Prompter.h"
#include "core/PropertyValue.h"

#include <wx/translation.h>
#include <wx/variant.h>

namespace {

constexpr int infoLevel = 0;
constexpr int extCount = 5;

// Exact comparison; a value that is not a number always differs.
bool Differs(double edited, double active)
{
    return !(edited == active);
}

// The edited set stores this switch as a byte while ApplyPropertyValue works on a bool, so the
// value goes through a local flag. On a row of another name the field stays as it was; on a match
// it becomes exactly 0 or 1.
bool ApplyFlag(const wxString& changed, const wxString& wanted, const wxVariant& value, std::uint8_t& field)
{
    bool flag = field != 0;
    if (!ApplyPropertyValue(changed, wanted, value, flag))
        return false;
    field = flag ? 1 : 0;
    return true;
}

// "modelcv" 0, "modelext1".."modelext5" 1..5, else -1.
int ModelIndexOfRow(const wxString& key)
{
    if (key == "modelcv")
        return MPCParameters::cvModel;
    // The keys count from 1, so "modelext3" gives 3, the position of that estimate in the model
    // array, where place 0 belongs to the CV model. "modelext0" and "modelext6" fall through to
    // -1.
    for (int ext = 1; ext <= extCount; ++ext)
        if (key == wxString::Format("modelext%d", ext))
            return ext;
    return -1;
}

} // namespace

// Tries the row's key against one parameter after another and stops at the first match. Findings
// are gathered in followUp instead of being shown, because OnPropertyChanged calls this with the
// tick mutex held. False means an unknown key or a switch that was turned back because it
// conflicts with another; a failed model check still returns true and leaves the new value in the
// edited set.
bool MPCParameters::FromPropertyGrid(const wxString& name, const wxVariant& value, PropertyFollowUp& followUp)
{
    const auto warn = [&followUp](const wxString& caption, const wxString& text) {
        followUp.messages.push_back({caption, text});
    };

    if (ApplyPropertyValue(name, "updateinterval", value, updateinterval))
    {
        // The new interval is already stored here, so existing estimates are judged against it.
        // The CV model is checked in every case, an external model only while its channel is
        // enabled. The results are summed, so several failing models still lead to one message.
        int errors = CheckModel(cvModel, updateinterval, model[cvModel].deadtime, model[cvModel].timeconstant,
                                model[cvModel].slopeduration);
        for (int ext = 1; ext <= extCount; ++ext)
        {
            if (!extenabled[static_cast<std::size_t>(ext - 1)])
                continue;
            const ModelEstimate& m = model[static_cast<std::size_t>(ext)];
            errors += CheckModel(ext, updateinterval, m.deadtime, m.timeconstant, m.slopeduration);
        }
        if (errors > 0)
        {
            warn(_("Update Rate - Invalid"),
                 _("Invalid Update Rate for the model estimates.\nPlease check the log file for more details!"));
            // Asks the caller to run CheckUpdateRate on a copy of the set once the lock is
            // released.
            followUp.checkUpdateRate = true;
        }
        return true;
    }
    if (ApplyPropertyValue(name, "typeofprocess", value, typeofprocess))
        return true;
    for (int ext = 1; ext <= extCount; ++ext)
    {
        bool& enabled = extenabled[static_cast<std::size_t>(ext - 1)];
        // Keys count channels from 1 and the array from 0: "ext2enabled" writes extenabled[1] and
        // asks for the row "modelext2" to be shown or hidden to match.
        if (ApplyPropertyValue(name, wxString::Format("ext%denabled", ext), value, enabled))
        {
            followUp.rowToShow = wxString::Format("modelext%d", ext);
            followUp.showRow = enabled;
            return true;
        }
    }
    // A dotted key names one estimate of a model: "modelext2.deadtime" splits into "modelext2",
    // index 2, and "deadtime". Every name with a dot that gets this far ends in this branch, so a
    // plain parameter key must not contain one.
    const int point = name.Find('.');
    if (point != wxNOT_FOUND)
    {
        const int index = ModelIndexOfRow(name.Left(static_cast<std::size_t>(point)));
        if (index < 0)
            return false;
        ModelEstimate& m = model[static_cast<std::size_t>(index)];
        ApplyModelProperty(name.Mid(static_cast<std::size_t>(point) + 1), value, m);
        // Runs after the value is stored, so the new estimate is judged together with the model's
        // other ones and the current update interval.
        if (CheckModel(index, updateinterval, m.deadtime, m.timeconstant, m.slopeduration) > 0)
        {
            const wxString modelName = index == cvModel ? wxString("main") : ModelKindName(index);
            warn(_("Checking model estimates"),
                 wxString::Format(_("Invalid model estimates for %s model.\nPlease check the log file for more "
                                    "details!"),
                                  modelName));
            followUp.checkUpdateRate = true;
        }
        return true;
    }
    // The || chain ends at the first key that matches. Some keys differ from their fields:
    // "learningmodel" fills modelnumberforlearning, and "cvopmax" and "cvopmin" fill the
    // intcvop...new pair.
    if (ApplyPropertyValue(name, "laguerrepole", value, laguerrepole) ||
        ApplyPropertyValue(name, "predictionhorizon", value, predictionhorizon) ||
        ApplyPropertyValue(name, "normrate", value, normrate) ||
        ApplyPropertyValue(name, "controlrate", value, controlrate) ||
        ApplyPropertyValue(name, "enablelearning", value, enablelearning) ||
        ApplyPropertyValue(name, "learningmodel", value, modelnumberforlearning) ||
        ApplyPropertyValue(name, "spthreshold", value, spthreshold) ||
        ApplyPropertyValue(name, "cvthreshold", value, cvthreshold) ||
        ApplyPropertyValue(name, "extthreshold", value, extthreshold) ||
        ApplyPropertyValue(name, "rlsdeadband", value, rlsdeadband) ||
        ApplyPropertyValue(name, "useopccvlimits", value, useopccvlimits) ||
        ApplyPropertyValue(name, "integralfactor", value, integralfactor) ||
        ApplyPropertyValue(name, "cvopmax", value, intcvopmaxnew) ||
        ApplyPropertyValue(name, "cvopmin", value, intcvopminnew))
        return true;
    if (ApplyPropertyValue(name, "distenabled", value, distenabled))
    {
        // The disturbance model and the use of the learning model exclude each other. Whichever is
        // switched on second is set back to false and reported as not taken; switching one off
        // passes. The "uselearningmodel" branch below mirrors this test, so a change to the rule
        // has to be made in both.
        if (distenabled && uselearningmodel)
        {
            distenabled = false;
            warn(_("Unmeasured disturbance - Invalid"),
                 _("'Unmeasured disturbance' can't be enabled while learning model is active!\n Please check 'Use "
                   "learning model' flag."));
            return false;
        }
        return true;
    }
    if (ApplyPropertyValue(name, "distgainfactor", value, distgainfactor) ||
        ApplyPropertyValue(name, "udistdt", value, udistdt) ||
        ApplyPropertyValue(name, "udisttau", value, udisttau) ||
        ApplyPropertyValue(name, "pvintfilter", value, pvintfilter) ||
        ApplyPropertyValue(name, "spintfilter", value, spintfilter) ||
        ApplyPropertyValue(name, "cvintfilter", value, cvintfilter) ||
        ApplyPropertyValue(name, "modelerrorfilter", value, modelerrorfilter) ||
        ApplyPropertyValue(name, "usesavedmodel", value, usesavedmodel))
        return true;
    if (ApplyPropertyValue(name, "uselearningmodel", value, uselearningmodel))
    {
        if (distenabled && uselearningmodel)
        {
            uselearningmodel = false;
            warn(_("Use learning mode - Invalid"),
                 _("'Use learning model' can't be enabled while unmeasured disturbance is enabled!\nPlease check "
                   "'Dist enabled' flag."));
            return false;
        }
        return true;
    }
    // Delays are accepted for all five channels, although the QVL page has rows for only the first
    // three.
    for (int ext = 1; ext <= extCount; ++ext)
    {
        if (ApplyPropertyValue(name, wxString::Format("ext%dsignaldelay", ext), value,
                               extsignaldelay[static_cast<std::size_t>(ext - 1)]))
            return true;
    }
    return ApplyPropertyValue(name, "pulseouttype", value, pulseouttype) ||
           ApplyFlag(name, "sendcvoutwhenoffline", value, sendcvoutwhenoffline);
}

// The base class gets the row first, and only a name it doesn't take reaches the tuning. The value
// is stored under the tick mutex; rows and message boxes follow after its release, so a dialog
// waiting for the user doesn't hold up whoever needs that mutex.
bool ControllerMPC::OnPropertyChanged(const wxString& name, const wxVariant& value)
{
    if (ControllerGeneric::OnPropertyChanged(name, value))
        return true;

    MPCParameters::PropertyFollowUp followUp;
    bool taken = false;
    // The update-rate check shows the range for the set as it is now.
    std::unique_ptr<MPCParameters> checked;
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        taken = MPC_Temp.FromPropertyGrid(name, value, followUp);
        if (followUp.checkUpdateRate)
            checked = std::make_unique<MPCParameters>(MPC_Temp);
    }
    // Without an owner the value is still stored, and only the messages and the change of row
    // visibility are dropped.
    if (m_owner != nullptr)
    {
        if (!followUp.rowToShow.empty())
            m_owner->ShowPropertyRow(followUp.rowToShow, followUp.showRow);
        Prompter& prompter = m_owner->GetPrompter();
        for (const auto& message : followUp.messages)
            prompter.ShowMessage(message.caption, message.text, PromptIcon::Warning);
        if (checked != nullptr)
            checked->CheckUpdateRate(prompter);
    }
    return taken;
}

// Resets the marks that one activation hands to the initialisation. m_firstMove is not among them,
// so a request for it survives a second activation that finds no difference.
void ControllerMPC::ClearChangeMarks()
{
    m_intervalChanged = false;
    m_poleChanged = false;
    m_horizonChanged = false;
    m_processTypeChanged = false;
    m_savedModelChanged = false;
    m_savedExtModelChanged = false;
    m_cvDynamicsChanged = false;
    m_extDynamicsChanged.fill(false);
    m_distModelChanged = false;
    m_cvGainChanged = false;
    m_extGainChanged.fill(false);
    m_distGainChanged = false;
    m_normRateChanged = false;
}

// Compares the edited set with the active one, records what differs, and only then copies it over.
// The order is essential: after the copy both sets agree and no mark could be set. The first-move
// request, the learning state and the internal thresholds are brought in line with the new set in
// the same pass.
void ControllerMPC::Set_Changes_and_Copy_MPC_Temp_to_MPC()
{
    const MPCParameters& T = MPC_Temp;
    MPCParameters& A = MPC;
    // 1 is the value the page stores for "Integrating". Slope duration counts as part of the gain
    // for such a process only, so editing it on a self-regulating one sets no gain mark.
    const bool integrating = T.typeofprocess == 1;
    const auto& editedCv = T.model[MPCParameters::cvModel];
    const auto& activeCv = A.model[MPCParameters::cvModel];

    ClearChangeMarks();
    m_poleChanged = Differs(T.laguerrepole, A.laguerrepole);
    m_processTypeChanged = T.typeofprocess != A.typeofprocess;
    m_horizonChanged = T.predictionhorizon != A.predictionhorizon;
    m_intervalChanged = Differs(T.updateinterval, A.updateinterval);
    m_normRateChanged = Differs(T.normrate, A.normrate);
    m_savedModelChanged = T.usesavedmodel != A.usesavedmodel;
    m_cvDynamicsChanged =
        Differs(editedCv.deadtime, activeCv.deadtime) || Differs(editedCv.timeconstant, activeCv.timeconstant);
    m_cvGainChanged = Differs(editedCv.delta, activeCv.delta) || Differs(editedCv.deltapv, activeCv.deltapv) ||
                      (integrating && Differs(editedCv.slopeduration, activeCv.slopeduration));
    m_savedExtModelChanged = m_savedModelChanged;
    // The CV dynamics mark also covers disturbance settings and the set of enabled channels.
    // Disturbance tau counts here only when it leaves zero: 0 to 5 sets the mark, 5 to 8 does not
    // and is left to m_distModelChanged below.
    m_cvDynamicsChanged = m_cvDynamicsChanged || Differs(T.distgainfactor, A.distgainfactor) ||
                          T.extenabled != A.extenabled || Differs(T.udistdt, A.udistdt) ||
                          (T.udisttau != 0.0 && A.udisttau == 0.0);

    for (int ext = 1; ext <= extCount; ++ext)
    {
        const auto k = static_cast<std::size_t>(ext - 1);
        const auto& edited = T.model[static_cast<std::size_t>(ext)];
        const auto& active = A.model[static_cast<std::size_t>(ext)];
        // Estimates of a channel that is off in the edited set are copied without a mark. Enabling
        // a channel with unchanged estimates leaves its own two marks false, but the difference in
        // extenabled has already set m_cvDynamicsChanged.
        if (T.extenabled[k])
        {
            m_extDynamicsChanged[k] =
                Differs(edited.deadtime, active.deadtime) || Differs(edited.timeconstant, active.timeconstant);
            m_extGainChanged[k] = Differs(edited.delta, active.delta) || Differs(edited.deltapv, active.deltapv) ||
                                  (integrating && Differs(edited.slopeduration, active.slopeduration));
            if (!A.extenabled[k])
            {
                m_firstMove = true;
                Log(wxString::Format("QVL-LoopID[%d]: Ext%d is Enabled! ('Set_Changes_and_Copy_MPC_Temp_to_MPC')!",
                                     m_index, ext),
                    infoLevel);
            }
        }
        else if (A.extenabled[k])
        {
            m_firstMove = true;
            Log(wxString::Format("QVL-LoopID[%d]: Ext%d is Disabled! ('Set_Changes_and_Copy_MPC_Temp_to_MPC')!",
                                 m_index, ext),
                infoLevel);
        }
    }

    if (T.distenabled)
    {
        // Switching the disturbance model on marks both its model and its gain even when no number
        // changed, since comparing the numbers alone would find nothing to do.
        if (!A.distenabled)
        {
            Log(wxString::Format("QVL-LoopID[%d]: Unmeasured Disturbance model Enabled "
                                 "('Set_Changes_and_Copy_MPC_Temp_to_MPC')!",
                                 m_index),
                infoLevel);
            m_firstMove = true;
            m_distModelChanged = true;
            m_distGainChanged = true;
        }
        if (Differs(T.udistdt, A.udistdt) || Differs(T.udisttau, A.udisttau))
            m_distModelChanged = true;
        if (Differs(T.distgainfactor, A.distgainfactor))
            m_distGainChanged = true;
    }
    else if (A.distenabled)
    {
        m_firstMove = true;
        Log(wxString::Format("QVL-LoopID[%d]: Unmeasured Disturbance model Disabled! "
                             "('Set_Changes_and_Copy_MPC_Temp_to_MPC')!",
                             m_index),
            infoLevel);
    }

    // Every value but the loop number and the description; the watchdog
    // output form and the output echo switch are read from the active set.
    const std::int32_t loop = A.loop;
    const wxString description = A.loopdesc;
    // Replaces the whole active set, so a field added to MPCParameters is activated without
    // further code here. A field that must keep its active value needs saving and putting back as
    // the loop number and description are.
    A = T;
    A.loop = loop;
    A.loopdesc = description;

    // Learning starts over with each activation. At most one flag is set, and the range test keeps
    // a model number outside the known models from being used as an index; all flags then stay
    // false.
    m_learningCounter = A.LearningCounterMax;
    m_learningModelFlags.fill(false);
    if (A.modelnumberforlearning >= MainModel && A.modelnumberforlearning <= DistModel)
        m_learningModelFlags[static_cast<std::size_t>(A.modelnumberforlearning)] = true;

    // Both thresholds are changes in engineering units: as fractions of
    // their signal's span they compare with internal increments.
    std::lock_guard<std::mutex> signals(m_signalMutex);
    // A fraction of the PV's span, the scale the setpoint is on.
    m_spThresholdInternal = A.spthreshold / m_liveSignals[PV_In].range;
    // With a CV range of 50, a threshold of 2 units becomes 2 / 50 = 0.04.
    m_cvThresholdInternal = A.cvthreshold / m_liveSignals[CV_In].range;
}

// The returned copy is complete before the guard releases the mutex, so it can't mix values from
// before and after another edit. RestoreEditedTuning is its counterpart.
MPCParameters ControllerMPC::CopyEditedTuning() const
{
    std::lock_guard<std::mutex> tick(m_tickMutex);
    return MPC_Temp;
}

// Puts back the entire edited set, not just the page's rows, so any edit made since the copy was
// taken is lost too.
void ControllerMPC::RestoreEditedTuning(const MPCParameters& tuning)
{
    std::lock_guard<std::mutex> tick(m_tickMutex);
    MPC_Temp = tuning;
}

// Before the loop's thread exists, the edited set becomes the active one directly: no change marks
// are set, and the loop number and description are copied along, unlike in the activation above.
// Once there is a thread the call does nothing.
void ControllerMPC::TakeEditedTuningBeforeStart()
{
    if (m_thread != nullptr)
        return;
    std::lock_guard<std::mutex> tick(m_tickMutex);
    MPC = MPC_Temp;
}

// Judges the edited set as a whole under the lock and leaves it unchanged. The reasons for a
// refusal are added to the caller's list.
bool ControllerMPC::ValidateEditedTuning(std::vector<wxString>& problems) const
{
    std::lock_guard<std::mutex> tick(m_tickMutex);
    return MPC_Temp.Validate(false, &problems);
}
