// Commands to a running loop: the GUI thread raises requests, and the
// control thread takes them over at its command tick and executes them in a
// fixed order under the tick lock. The process-case commands run at once on
// the caller's thread.
#include "controller/ControllerMPC.h"

#include "controller/LoopHost.h"
#include "controller/Prompter.h"
#include "core/AtomicFile.h"
#include "core/FormatC.h"

#include <wx/translation.h>

namespace {

constexpr int infoLevel = 0;
constexpr int errorLevel = 2;

// Kinds that only raise their request.
bool IsRequestKind(int kind)
{
    // Kinds 1 to 12 and 18 wait for the command tick; 13 to 17 are left to the switch in Command.
    return (kind >= CommandReset && kind <= CommandSaveModel) || kind == CommandNewScaling;
}

// Of the request kinds, only these use the argument of Command; for the others it is dropped.
bool TakesModelKind(int kind)
{
    return kind == CommandLoadModel || kind == CommandDeleteSavedModel || kind == CommandSaveModel;
}

} // namespace

// For a request kind, true means only that the request was raised, since its outcome is not known
// yet. For the case kinds the result is that of the action itself, and an unknown kind gives
// false.
bool ControllerMPC::Command(int kind, int argument)
{
    if (kind == CommandNone)
        return true;
    if (IsRequestKind(kind))
    {
        // The last model kind before the command tick serves all three
        // model commands.
        if (TakesModelKind(kind))
            m_commandModelKind = argument;
        // Raised after the model kind is stored, so that the control thread, once it sees the
        // flag, reads this kind or a newer one.
        m_requested[static_cast<std::size_t>(kind)] = true;
        return true;
    }
    switch (kind)
    {
    case CommandSuspendToggle:
        // Flips only the wanted state. CheckEnabled compares it with m_suspended, so two toggles
        // between command ticks cancel out and log nothing.
        m_suspendRequest = !m_suspendRequest.load();
        return true;
    case CommandDeleteCase:
        return DeleteCase(argument);
    case CommandLoadAndApplyCase:
        if (LoadCase(argument))
        {
            ApplyCase();
            return true;
        }
        {
            // The tick lock keeps this reset from falling into the middle of a control tick.
            std::lock_guard<std::mutex> tick(m_tickMutex);
            m_currentCase.Reset();
        }
        return false;
    case CommandSaveCase:
        return SaveCase(argument, true);
    case CommandLoadCase:
        return LoadCase(argument);
    default:
        return false;
    }
}

// The 0 is a filler: NewTuning takes no model kind, so Command ignores it.
void ControllerMPC::RequestNewTuning()
{
    Command(CommandNewTuning, 0);
}

// Undoes the internal scaling of the CV. With m_cvInt 2, range 200, a scale of 4 and minimum 50,
// the value is 2 * 200 / 4 + 50 = 150, shown as "150.000" and followed by the units if there are
// any.
wxString ControllerMPC::EngineeringCvText() const
{
    double minimum = 0.0;
    double range = 0.0;
    wxString units;
    {
        // The three fields are copied under one lock so that they belong together; the formatting
        // below runs without it.
        std::lock_guard<std::mutex> lock(m_signalMutex);
        minimum = m_liveSignals[CV_In].minimum;
        range = m_liveSignals[CV_In].range;
        units = m_liveSignals[CV_In].units;
    }
    const double scale = m_cvFactor * MPC.normrate;
    // A scale of 0 would divide by zero, so the text then shows the minimum.
    const double cv = scale != 0.0 ? m_cvInt * range / scale + minimum : minimum;
    wxString text = wxString::FromUTF8(FormatC("%.3f", cv));
    if (!units.empty())
        text << ' ' << units;
    return text;
}

// Moves raised requests into m_taken and tells whether ProcessCommands has work. Nothing is
// cleared here: a command stays taken until ProcessCommands has dealt with it.
bool ControllerMPC::CheckEnabled()
{
    for (int kind = CommandReset; kind < commandKindCount; ++kind)
    {
        if (IsRequestKind(kind) && m_requested[static_cast<std::size_t>(kind)].load())
            m_taken[static_cast<std::size_t>(kind)] = true;
    }
    const bool suspend = m_suspendRequest.load();
    // Acts on a change only, so each suspension or resumption is logged once and not at every
    // tick.
    if (suspend != m_suspended)
    {
        m_suspended = suspend;
        // The CV as the plant knows it, in its own units: the internal
        // figure means nothing to a reader of the log.
        const wxString cv = EngineeringCvText();
        if (suspend)
            Log(wxString::Format("QVL-LoopID[%d]: 'Quorvel' CV/MV calculation - SUSPENDED (Last CV was: %s)", m_index,
                                 cv),
                infoLevel);
        else
        {
            Log(wxString::Format("QVL-LoopID[%d]: 'Quorvel' CV/MV calculation - ENABLED (Starting CV was: %s)",
                                 m_index, cv),
                infoLevel);
            // Control resumes from a fresh start.
            m_taken[CommandReset] = true;
        }
    }
    // Tests m_taken, not m_requested, so that it also counts the reset added on resuming and
    // commands left over when ProcessCommands stopped early.
    for (int kind = CommandReset; kind < commandKindCount; ++kind)
        if (m_taken[static_cast<std::size_t>(kind)])
            return true;
    return false;
}

// Gives false only when a model load failed. A failed initialization still gives true and is
// recorded in m_controlAllowed instead.
bool ControllerMPC::ProcessCommands()
{
    const auto pending = [this](int kind) { return m_taken[static_cast<std::size_t>(kind)]; };
    const auto clear = [this](int kind) {
        // Both flags must drop: if m_requested stayed up, CheckEnabled would take the same command
        // again at the next tick.
        m_requested[static_cast<std::size_t>(kind)] = false;
        m_taken[static_cast<std::size_t>(kind)] = false;
    };
    const auto modelsChanged = [this] {
        for (auto& changed : m_modelChanged)
            changed = true;
    };

    // Scaling comes first, so that a Reset or NewTuning pending in the same tick initializes with
    // the rescaled values.
    if (pending(CommandNewScaling))
    {
        CopyConfiguredSignals();
        CalcNormalizationFactors();
        Scale_Eng_values_to_MPC_Internal_values(true);
        m_firstMove = true;
        clear(CommandNewScaling);
    }
    if (pending(CommandReset))
    {
        m_trackCvIn = true;
        // The second argument tells whether a new tuning waits as well. That request stays
        // pending, so its own block below initializes once more and the later result decides
        // m_controlAllowed.
        const bool done = Initialization(true, pending(CommandNewTuning), false);
        if (done)
        {
            Log(wxString::Format("QVL-LoopID[%d]:----- Command 'Reset': 'Initialization' - Done!", m_index),
                infoLevel);
            Post("QVL-Info", wxString::Format(_("LoopID[%d] - 'Reset' command initialization - DONE."), m_index));
        }
        else
        {
            Log(wxString::Format("QVL-LoopID[%d]:----- Command 'Reset': 'Initialization' - Failed!", m_index),
                errorLevel);
            ReportFailedCommand("Reset");
        }
        // After a failure control stays barred until a later Reset or NewTuning initializes
        // successfully.
        m_controlAllowed = done;
        modelsChanged();
        clear(CommandReset);
    }
    // This kind has no action, but its flag must still be dropped, or CheckEnabled would report
    // work at every tick. The same holds for kinds 4 to 8 and 11 below.
    if (pending(2))
        clear(2);
    if (pending(CommandNewTuning))
    {
        const bool done = Initialization(false, true, false);
        if (done)
        {
            Log(wxString::Format("QVL-LoopID[%d]:----- Command 'NewTuning': 'Initialization' - Done!", m_index),
                infoLevel);
            Post("QVL-Info",
                 wxString::Format(_("LoopID[%d] - 'NewTuning' command initialization - DONE."), m_index));
        }
        else
        {
            Log(wxString::Format("QVL-LoopID[%d]:----- Command 'NewTuning': 'Initialization' - Failed!", m_index),
                errorLevel);
            ReportFailedCommand("NewTuning");
        }
        m_controlAllowed = done;
        modelsChanged();
        clear(CommandNewTuning);
    }
    for (int kind = 4; kind <= 8; ++kind)
        if (pending(kind))
            clear(kind);
    // Read once, so that a save, load and delete in this tick act on the same model even if the
    // GUI thread names another one meanwhile.
    const int modelKind = m_commandModelKind.load();
    // Save runs before load, and load before delete. If all three are pending for kind 1, Ext1 is
    // saved, loaded back and then removed from the file.
    if (pending(CommandSaveModel))
    {
        const SaveOutcome saved = StoreLearningModel(modelKind, m_normGain);
        if (saved == SaveOutcome::NotStored)
            Log(wxString::Format("LoopID[%d]:----- Command: 'SaveModel' -  FAILED", m_index), errorLevel);
        else if (saved == SaveOutcome::QuestionPending)
            Log(wxString::Format("LoopID[%d]:----- Command: 'SaveModel' - the model exists: waiting for the answer "
                                 "to the replace question",
                                 m_index),
                infoLevel);
        m_learningCounter = MPC.LearningCounterMax;
        // Cleared for every outcome: a failed save is not retried, and a pending replace question
        // is not asked again at the next tick.
        clear(CommandSaveModel);
    }
    // A failed load ends this round. ExecuteLoadModel has already dropped its own request, but a
    // pending delete stays taken and runs at the next command tick.
    if (pending(CommandLoadModel) && !ExecuteLoadModel(modelKind))
        return false;
    if (pending(CommandDeleteSavedModel))
    {
        ExecuteDeleteSavedModel(modelKind);
        clear(CommandDeleteSavedModel);
    }
    if (pending(11))
        clear(11);
    return true;
}

// Reports to the action log first and then, if the loop has an owner, in a message. Any command
// other than "Reset" gets the NewTuning wording in the row.
void ControllerMPC::ReportFailedCommand(const wxString& command)
{
    // The row keeps its first words, by which the action log is searched;
    // the reason follows.
    wxString row = command == "Reset"
                       ? wxString::Format(_("LoopID[%d] - 'Reset' command initialization - FAILED. (Check log.txt file)"),
                                          m_index)
                       : wxString::Format(_("LoopID[%d] - 'NewTuning' command initialization - FAILED."), m_index);
    // The row carries just the first problem, while the message below lists them all. The test
    // guards front(), which must not be called on an empty list.
    if (!m_initializationProblems.empty())
        row << " " << MPC_Temp.ProblemLines({m_initializationProblems.front()}).Trim();
    Post("QVL-ERROR", row);
    if (m_owner == nullptr)
        return;
    // Queued: the control thread never waits for the user.
    m_owner->GetPrompter().QueueMessage(
        _("Tuning not taken"),
        wxString::Format(_("Loop %d did not take its tuning ('%s'): it computes no moves until an initialisation "
                           "succeeds.\n\n%s\nCorrect the tuning on the loop's property page and press Deploy."),
                         m_index, command, MPC_Temp.ProblemLines(m_initializationProblems)),
        PromptIcon::Error);
}

// Replaces the control model of one kind with the saved one and, unless learning is kept, its
// learning figures too. Each return path clears the request, so a failed load is not repeated.
bool ControllerMPC::ExecuteLoadModel(int kind)
{
    const auto clear = [this] {
        m_requested[CommandLoadModel] = false;
        m_taken[CommandLoadModel] = false;
    };
    // Checked before the cast because the kind also serves as an array index below; 0 to 6 are
    // valid.
    if (kind < MainModel || kind > DistModel)
    {
        clear();
        return false;
    }
    const auto model = static_cast<ModelKind>(kind);
    const auto k = static_cast<std::size_t>(kind);
    AskKeepLearningModels();
    // The disturbance model never keeps its learning side, and the short circuit avoids reading
    // m_keepLearning at index 6.
    const bool keep = model != DistModel && m_keepLearning[k];
    LaguerreModel& record = Model(model);
    const wxString file = SavedModelsFileName();
    const int updates = LoadModel(record, ReadSavedModelsFile(file), m_normGain, kind, keep);
    // A negative count means that nothing was loaded. It must be caught before the casts to
    // unsigned below, which would turn -1 into 4294967295 updates.
    if (updates < 0)
    {
        ShowWarning(_("Initial model will be loaded"), _("Command: 'LoadModel' - FAILED! (Saved Model doesn't exists)!"));
        clear();
        return false;
    }

    // Kinds 1 to 5 have a factor and sign of their own; the main and disturbance models share
    // those of the CV.
    const bool ext = model != MainModel && model != DistModel;
    const double factor = ext ? m_extFactor[k] : m_cvFactor;
    const double sign = ext ? m_extSign[k] : m_gainSign;
    m_controlUpdates[k] = static_cast<std::uint32_t>(updates);
    m_controlGain[k] = ModelGain(record.mCk_Control, factor, m_pvFactor, sign);
    // With learning kept, the learning count and gain stay as they were, because they still
    // describe the model that goes on learning.
    if (model != DistModel && !keep)
    {
        m_learningUpdates[k] = static_cast<std::uint32_t>(updates);
        m_learningGain[k] = m_controlGain[k];
    }
    Log(wxString::Format("QVL-LoopID[%d]: - Command: 'LoadModel': '%s' (Model Updates=%d; mCk_Control[0] (and "
                         "mCk_Learning[0])=%.7f)",
                         m_index, file, updates, record.mCk_Control(0, 0) / m_normGain),
        infoLevel);
    m_learningCounter = MPC.LearningCounterMax;
    m_firstMove = true;
    clear();
    for (auto& changed : m_modelChanged)
        changed = true;
    return true;
}

// Tells three outcomes apart: the entry was erased and the file written, the write failed and set
// the error, or erase found no entry of this kind. The last leaves the error empty and gives a
// warning.
void ControllerMPC::ExecuteDeleteSavedModel(int kind)
{
    const wxString path = SavedModelsFileName();
    std::error_code error;
    const bool deleted = UpdateSavedModelsFile(
        path, m_index, m_description, [kind](SavedModelMap& models) { return models.erase(kind) != 0; }, &error);
    // The operator asked for it on the control panel: the action log tells
    // what became of it, the program log keeps the details.
    if (deleted)
    {
        Log(wxString::Format("QVL-Loop ID[%d] %s Model Deleted!", m_index, ModelKindName(kind)), infoLevel);
        Post("QVL-Info", wxString::Format(_("LoopID[%d] - The saved %s model was deleted."), m_index,
                                          ModelKindName(kind)));
    }
    else if (error) // the model was there, but the file without it could not be written
    {
        Log(wxString::Format("QVL-Loop ID[%d] Attempt to delete Saved Model File-FAILED! %s", m_index,
                             WriteFailureText(path, error, false)),
            infoLevel);
        Post("QVL-ERROR", wxString::Format(_("LoopID[%d] - The saved %s model was NOT deleted! %s"), m_index,
                                           ModelKindName(kind), WriteFailureText(path, error)));
    }
    else
    {
        Log(wxString::Format("QVL-Loop ID[%d] Attempt to delete Saved Model File-FAILED!", m_index), infoLevel);
        Post("QVL-WARNING", wxString::Format(_("LoopID[%d] - There is no saved %s model to delete."), m_index,
                                             ModelKindName(kind)));
    }
}
