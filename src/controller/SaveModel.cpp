// The loop's side of the saved-models file: storing a learning model, the
// questions before a load, and the file's path.
#include "controller/ControllerMPC.h"

#include "controller/LoopHost.h"
#include "controller/Prompter.h"
#include "core/AppContext.h"
#include "core/AtomicFile.h"
#include "core/FolderRegistry.h"
#include "core/Logger.h"
#include "core/MessageList.h"

#include <wx/translation.h>

namespace {

constexpr int infoLevel = 0;
constexpr int warningLevel = 1;
constexpr int errorLevel = 2;

// Everything a store needs, captured by value: a queued answer may come
// after the loop is gone.
struct PendingSave
{
    // Copies rather than a pointer to the controller, since Store may run from a queued answer
    // when that controller no longer exists.
    int loop;
    wxString description;
    wxString path;
    int kind;
    SavedModel record;
    double firstCoefficient; // the learning model's first coefficient over the norm gain
    // Shared ownership keeps the counters alive for a late answer; while the loop still lives, its
    // GetSavedUpdates sees what Store writes here. The elements are atomic because the answer runs
    // on the GUI thread while the control thread may be reading.
    std::shared_ptr<std::array<std::atomic<std::uint32_t>, modelKindCount>> savedUpdates;
};

// The log keeps its line; the action log tells the user which file and why,
// so that the disk or the folder can be mended before saving again.
void ReportModelsNotSaved(int loop, const wxString& path, const std::error_code& error)
{
    // The log line takes the WriteFailureText form with the extra false argument and is not
    // translated; the message list entry below goes through the translation.
    Logger::Instance().Log(wxString::Format("QVL-LoopID[%d]: The Process models have NOT been saved! %s", loop,
                                            WriteFailureText(path, error, false)),
                           warningLevel);
    AppContext::Get()->GetMessageList()->Post(
        "QVL-ERROR", wxString::Format(_("LoopID[%d] - The Process models have NOT been saved! %s"), loop,
                                      WriteFailureText(path, error)));
}

// Uses nothing but the captured data and process-wide services, so it works on either thread and
// after the loop is gone. The result is true only when the file was written.
bool Store(const PendingSave& save)
{
    (*save.savedUpdates)[static_cast<std::size_t>(save.kind)] = static_cast<std::uint32_t>(save.record.updates);
    Logger::Instance().Log(
        wxString::Format("QVL-LoopID[%d]: ----- Command: 'SaveModel': '%s' (Model Updates=%u; mCk_Learning[0]=%.7f)",
                         save.loop, ModelKindName(save.kind), static_cast<unsigned>(save.record.updates),
                         save.firstCoefficient),
        infoLevel);
    std::error_code error;
    // The file is read again under its lock, so models of other kinds that were stored since the
    // caller looked are kept; only the entry of this kind is added or replaced. A map read earlier
    // must not be written back here, as it could undo such a store.
    const bool written = UpdateSavedModelsFile(save.path, save.loop, save.description,
                                               [&](SavedModelMap& models)
                                               {
                                                   models[save.kind] = save.record;
                                                   return true;
                                               },
                                               &error);
    if (written)
        Logger::Instance().Log(wxString::Format("QVL-LoopID[%d]: The Process models have been saved!", save.loop),
                               infoLevel);
    else
        ReportModelsNotSaved(save.loop, save.path, error);
    return written;
}

// Asks to replace a stored model and stores on Yes; `done` gets the result.
void StoreAfterReplaceQuestion(Prompter& prompter, const PendingSave& save, bool onControlThread,
                               const std::function<void(bool)>& done)
{
    const wxString caption = _("Replace file");
    const wxString text = _("Model exists! Do you want to replace it?");
    if (onControlThread)
    {
        // Both `save` and `done` are captured by value because this frame has ended by the time
        // the answer arrives. A `done` passed together with onControlThread must therefore not
        // refer to the caller's locals.
        prompter.QueueQuestion(caption, text,
                               [save, done](bool yes)
                               {
                                   // A No skips Store and reports false, so `done` cannot tell a
                                   // refusal from a failed write.
                                   const bool stored = yes && Store(save);
                                   if (done)
                                       done(stored);
                               });
        return;
    }
    const bool stored = prompter.AskYesNo(caption, text) && Store(save);
    if (done)
        done(stored);
}

} // namespace

wxString ControllerMPC::SavedModelsFileName() const
{
    return SavedModelsPath(AppContext::Get()->GetFolders()->GetPath("Models"), m_index);
}

// Replaces the whole content of `models`; entries the caller had in it are lost, also when the
// file is missing.
void ControllerMPC::ReadSavedModels(SavedModelMap& models) const
{
    models = ReadSavedModelsFile(SavedModelsFileName());
}

// Writes exactly the given map, so a kind missing from it disappears from the file. To change one
// model while keeping the others, go through UpdateSavedModelsFile as Store does.
bool ControllerMPC::WriteSavedModels(const SavedModelMap& models) const
{
    const wxString path = SavedModelsFileName();
    std::error_code error;
    const bool written = WriteSavedModelsFile(path, m_index, m_description, models, &error);
    if (written)
        Log(wxString::Format("QVL-LoopID[%d]: The Process models have been saved!", m_index), infoLevel);
    else
        ReportModelsNotSaved(m_index, path, error);
    return written;
}

// Reads the file on every call, so it answers for the disk and not for the counters in
// m_savedUpdates. A malformed file is set aside on the way and counts as having no model.
bool ControllerMPC::SavedModelExists(int kind) const
{
    SavedModelMap models;
    ReadSavedModels(models);
    return models.count(kind) != 0;
}

// Answers from the shared counters without touching the file, which makes it cheap enough for the
// control thread. A kind outside MainModel to DistModel gives 0, the same as a count of zero.
std::uint32_t ControllerMPC::GetSavedUpdates(int kind) const
{
    if (kind < MainModel || kind > DistModel)
        return 0;
    return (*m_savedUpdates)[static_cast<std::size_t>(kind)].load();
}

// False covers a pending question too: on the control thread a model that already exists in the
// file gives false here, although a later Yes may still store it.
bool ControllerMPC::SaveModel(int kind, double scale)
{
    return StoreLearningModel(kind, scale) == SaveOutcome::Stored;
}

// Takes a snapshot of the learning model, then stores it at once if the file has none of this
// kind, or asks before replacing. The snapshot comes first so that a late answer stores the model
// as it was at the call, whatever was learned in the meantime.
ControllerMPC::SaveOutcome ControllerMPC::StoreLearningModel(int kind, double scale)
{
    if (kind < MainModel || kind > DistModel)
        return SaveOutcome::NotStored;
    const LaguerreModel& model = Model(static_cast<ModelKind>(kind));
    PendingSave save{m_index, m_description, SavedModelsFileName(), kind, {}, 0.0, m_savedUpdates};
    save.record.updates = static_cast<std::int32_t>(m_learningUpdates[static_cast<std::size_t>(kind)]);
    // The coefficients are stored relative to `scale`: with a scale of 2.0, a learning coefficient
    // of 0.5 is stored as 0.25. AskKeepLearningModels passes the norm gain, the form SavedModel
    // describes.
    for (int j = 0; j < laguerreOrder; ++j)
        save.record.values[static_cast<std::size_t>(j)] = model.mCk_Learning(0, j) / scale;
    // Only for the log line in Store; it is divided by the norm gain whatever `scale` is, so it
    // can differ from the first stored value.
    save.firstCoefficient = model.mCk_Learning(0, 0) / m_normGain;

    SavedModelMap models;
    ReadSavedModels(models);
    if (models.count(kind) == 0)
        return Store(save) ? SaveOutcome::Stored : SaveOutcome::NotStored;
    // Without an owner there is nobody to ask, and a stored model is not replaced unasked. A first
    // store, handled above, needs no owner.
    if (m_owner == nullptr)
        return SaveOutcome::NotStored;
    // From the control thread the answer comes later, after this call has
    // returned: nothing is stored yet, and the answer must not reach back
    // into this frame.
    if (OnControlThread())
    {
        StoreAfterReplaceQuestion(m_owner->GetPrompter(), save, true, nullptr);
        return SaveOutcome::QuestionPending;
    }
    bool stored = false;
    // Capturing `stored` by reference is allowed only in this waiting form, where the callback
    // runs before the call returns.
    StoreAfterReplaceQuestion(m_owner->GetPrompter(), save, false, [&stored](bool result) { stored = result; });
    return stored ? SaveOutcome::Stored : SaveOutcome::NotStored;
}

// A learning model that learned beyond the stored one would be lost by the
// load: the user may keep it, which first stores it (so the load puts it into
// control) and then spares its learning coefficients. From the control
// thread the question is queued and the load goes on at once; a Yes then
// stores the learning model as it was when asked, so the next load of the
// stored models brings it back.
void ControllerMPC::AskKeepLearningModels()
{
    // Answers from an earlier load must not spare coefficients in this one.
    m_keepLearning.fill(false);
    // The loop ends at Ext5Model, so the Dist model is never asked about.
    for (int kind = MainModel; kind <= Ext5Model; ++kind)
    {
        if (kind != MainModel && !ExtEnabled(kind))
            continue;
        const auto k = static_cast<std::size_t>(kind);
        const std::uint32_t learn = m_learningUpdates[k];
        const std::uint32_t saved = GetSavedUpdates(kind);
        const std::uint32_t control = m_controlUpdates[k];
        const bool notInQvl = !m_qvlMode.load(std::memory_order_relaxed);
        // The question comes only if learning is ahead of the stored model, and also ahead of the
        // control model, in use for control, or outside QVL mode. With saved 3, learn 5 and
        // control 5 in QVL mode without uselearningmodel there is no question; with control 4
        // there is one.
        if (saved < learn && (learn > control || MPC.uselearningmodel || notInQvl))
        {
            const wxString caption = kind == MainModel
                                         ? wxString(_("Main Model Learning was active.."))
                                         : wxString::Format(_("Ext%d Model Learning was active.."), kind);
            const wxString text = _("      Do you want to keep the learning model?\n\n'Yes' - the learning model will "
                                    "be preserved.\n'No' - the learning model will be equal to Control Model.");
            const wxString failure =
                kind == MainModel
                    ? wxString::Format("LoopID[%d]:----- Command: 'SaveModel' (CV_PV_MODEL) -  FAILED", m_index)
                    : wxString::Format("LoopID[%d]:----- Command: 'SaveModel' (EXT%d_PV_MODEL) -  FAILED", m_index,
                                       kind);
            if (OnControlThread())
            {
                // Everything is copied now, because learning continues while the question is open.
                // m_keepLearning stays false on this path, so the load that follows does not spare
                // the learning coefficients.
                PendingSave save{m_index, m_description, SavedModelsFileName(), kind, {}, 0.0, m_savedUpdates};
                const LaguerreModel& model = Model(static_cast<ModelKind>(kind));
                save.record.updates = static_cast<std::int32_t>(learn);
                for (int j = 0; j < laguerreOrder; ++j)
                    save.record.values[static_cast<std::size_t>(j)] = model.mCk_Learning(0, j) / m_normGain;
                save.firstCoefficient = model.mCk_Learning(0, 0) / m_normGain;
                if (m_owner != nullptr)
                {
                    Prompter& prompter = m_owner->GetPrompter();
                    // The prompter is captured by reference and must outlive the queued question;
                    // the loop itself need not, as `save` and `failure` are copies.
                    prompter.QueueQuestion(caption, text,
                                           [&prompter, save, failure](bool yes)
                                           {
                                               if (!yes)
                                                   return;
                                               const auto logFailure = [failure](bool stored)
                                               {
                                                   if (!stored)
                                                       Logger::Instance().Log(failure, errorLevel);
                                               };
                                               // The file is looked at when the answer arrives,
                                               // since a model may have been stored after the
                                               // question was queued. This code already runs on the
                                               // GUI thread, hence the waiting form of the replace
                                               // question. A No to that second question also ends
                                               // in the failure line.
                                               if (ReadSavedModelsFile(save.path).count(save.kind) == 0)
                                                   logFailure(Store(save));
                                               else
                                                   StoreAfterReplaceQuestion(prompter, save, false, logFailure);
                                           });
                }
            }
            else if (m_owner != nullptr && m_owner->GetPrompter().AskYesNo(caption, text))
            {
                // This is off the control thread, so SaveModel may open the replace question
                // itself and returns the final result.
                if (!SaveModel(kind, m_normGain))
                    Log(failure, errorLevel);
                m_keepLearning[k] = true;
            }
        }
        // Cannot follow the question above in the same pass, since both tests use the same local
        // `saved` and `learn`. With saved 7 and learn 3 the user is warned; with learn 0 nothing
        // has been learned that could be lost.
        if (saved > learn && learn != 0)
        {
            const wxString caption = kind == MainModel ? wxString(_("Learning main model - Active"))
                                                       : wxString::Format(_("Learning Ext%d model - Active"), kind);
            ShowWarning(caption, _("Saved model has more model updates than current model.\nThe current model will "
                                   "be erased!"));
        }
    }
}

// Picks the queued or the waiting box by the calling thread, so callers need not care where they
// run. Without an owner the warning is dropped.
void ControllerMPC::ShowWarning(const wxString& caption, const wxString& text)
{
    if (m_owner == nullptr)
        return;
    if (OnControlThread())
        m_owner->GetPrompter().QueueMessage(caption, text, PromptIcon::Warning);
    else
        m_owner->GetPrompter().ShowMessage(caption, text, PromptIcon::Warning);
}

// Decides between the queued and the waiting prompts; a wrong answer here would make the control
// thread wait for the user.
bool ControllerMPC::OnControlThread() const
{
    return m_controlThreadId.load() == std::this_thread::get_id();
}
