// The loop's process cases: the current-case record, the loop's cases file,
// applying and capturing a case, the step responses of a stored case, and the
// case side of a "Case_ID" change while the loop runs.
#include "controller/ControllerMPC.h"

#include "controller/LoopHost.h"
#include "controller/Prompter.h"
#include "core/AppContext.h"
#include "core/AtomicFile.h"
#include "core/FolderRegistry.h"

#include <wx/translation.h>

namespace {

constexpr int infoLevel = 0;
constexpr int warningLevel = 1;
constexpr int errorLevel = 2;

} // namespace

wxString ControllerMPC::ProcessCasesFileName() const
{
    return ProcessCasesPath(AppContext::Get()->GetFolders()->GetPath("Models"), m_index);
}

void ControllerMPC::ReadProcessCases(ProcessCaseMap& cases) const
{
    cases = ReadProcessCasesFile(ProcessCasesFileName());
}

bool ControllerMPC::WriteProcessCases(const ProcessCaseMap& cases) const
{
    std::error_code error;
    const bool written = WriteProcessCasesFile(ProcessCasesFileName(), m_description, cases, &error);
    LogCasesWritten(written, error);
    return written;
}

void ControllerMPC::LogCasesWritten(bool written, const std::error_code& error) const
{
    if (written)
    {
        Log(wxString::Format("QVL-LoopID[%d]: The Process Cases have been saved!", m_index), infoLevel);
        return;
    }
    // The action log tells the user which file and why, so that the disk or
    // the folder can be mended before saving again.
    const wxString path = ProcessCasesFileName();
    Log(wxString::Format("QVL-LoopID[%d]: The Process Cases have NOT been saved! %s", m_index,
                         WriteFailureText(path, error, false)),
        warningLevel);
    Post("QVL-ERROR", wxString::Format(_("LoopID[%d] - The Process Cases have NOT been saved! %s"), m_index,
                                       WriteFailureText(path, error)));
}

std::vector<int> ControllerMPC::GetCaseIds() const
{
    ProcessCaseMap cases;
    ReadProcessCases(cases);
    std::vector<int> ids;
    for (const auto& [caseId, record] : cases)
        ids.push_back(caseId);
    return ids;
}

bool ControllerMPC::LoadCase(int caseId)
{
    if (caseId == 0)
    {
        CaptureCase();
        return true;
    }
    std::lock_guard<std::mutex> tick(m_tickMutex);
    return LoadCaseLocked(caseId);
}

bool ControllerMPC::LoadCaseLocked(int caseId)
{
    if (caseId == 0)
    {
        CaptureCaseLocked();
        return true;
    }
    ProcessCaseMap cases;
    ReadProcessCases(cases);
    const auto found = cases.find(caseId);
    if (found == cases.end())
    {
        // The messages name the case number the plant reported: on a case
        // change it is the one asked for.
        const int current = m_caseId.load(std::memory_order_relaxed);
        Log(wxString::Format("QVL-LoopID[%d]: - CaseID Changed! New CaseID = '%d' doesn't exist! The tuning from "
                             "previous CaseID '%d' will remain active!",
                             m_index, current, m_previousCaseId),
            warningLevel);
        Post("QVL-WARNING", wxString::Format(_("LoopID[%d] - CaseID Changed! New CaseID='%d' doesn't exist! The "
                                               "tuning from previous CaseID='%d' will remain active!"),
                                             m_index, current, m_previousCaseId));
        return false;
    }
    m_currentCase = found->second;
    Log(wxString::Format("QVL-LoopID[%d]: The CaseID %d has been loaded!", m_index, caseId), infoLevel);
    return true;
}

ProcessCase ControllerMPC::CopyCurrentCase() const
{
    std::lock_guard<std::mutex> tick(m_tickMutex);
    return m_currentCase;
}

std::optional<ProcessCase> ControllerMPC::LoadCaseCopy(int caseId)
{
    std::lock_guard<std::mutex> tick(m_tickMutex);
    if (!LoadCaseLocked(caseId))
        return std::nullopt;
    return m_currentCase;
}

bool ControllerMPC::SaveCase(int caseId, bool prompt)
{
    return SaveCase(caseId, CopyCurrentCase(), prompt);
}

bool ControllerMPC::SaveCase(int caseId, const ProcessCase& record, bool prompt)
{
    // A number outside 1..99 would be written and then dropped by every
    // later read: the case would be lost without a word.
    if (caseId < ProcessCase::firstCaseId || caseId > ProcessCase::lastCaseId)
    {
        Log(wxString::Format("QVL-LoopID[%d]: CaseID %d is outside %d..%d - The Process Cases have NOT been saved!",
                             m_index, caseId, ProcessCase::firstCaseId, ProcessCase::lastCaseId),
            warningLevel);
        return false;
    }
    // The question is asked without the tick lock: the control thread must
    // not wait for the user.
    if (prompt)
    {
        bool exists = false;
        {
            std::lock_guard<std::mutex> tick(m_tickMutex);
            ProcessCaseMap cases;
            ReadProcessCases(cases);
            exists = cases.count(caseId) != 0;
        }
        if (exists && (m_owner == nullptr ||
                       !m_owner->GetPrompter().AskYesNo(_("Replace Case ID"),
                                                        _("Case ID exists! Do you want to replace it?"))))
            return false;
    }
    std::lock_guard<std::mutex> tick(m_tickMutex);
    std::error_code error;
    const bool written = UpdateProcessCasesFile(
        ProcessCasesFileName(), m_description,
        [&](ProcessCaseMap& cases) {
            cases[caseId] = record;
            return true;
        },
        &error);
    LogCasesWritten(written, error);
    return written;
}

bool ControllerMPC::DeleteCase(int caseId)
{
    std::lock_guard<std::mutex> tick(m_tickMutex);
    bool found = false;
    std::error_code error;
    const bool written = UpdateProcessCasesFile(
        ProcessCasesFileName(), m_description,
        [&](ProcessCaseMap& cases) {
            found = cases.erase(caseId) != 0;
            return found;
        },
        &error);
    if (found)
        LogCasesWritten(written, error);
    return written;
}

// The Dist gain factor and the gain estimates are not in the cases file: a
// stored case reads them as defaults, and a captured one holds the running
// values. Either way the running values stay.
void ControllerMPC::ApplyCase()
{
    std::lock_guard<std::mutex> tick(m_tickMutex);
    const ProcessCase& c = m_currentCase;
    CopyCaseTuning(c, MPC);
    for (std::size_t i = 0; i < c.models.size(); ++i)
        m_controlUpdates[i] = c.models[i].updates;
    for (int kind = MainModel; kind <= DistModel; ++kind)
    {
        Matrix& coefficients = Model(static_cast<ModelKind>(kind)).mCk_Control;
        const auto& stored = c.coefficients[static_cast<std::size_t>(ModelStorageIndex(static_cast<ModelKind>(kind)))];
        for (int j = 0; j < laguerreOrder; ++j)
            coefficients(0, j) = stored[static_cast<std::size_t>(j)];
    }
}

void ControllerMPC::CaptureCase()
{
    std::lock_guard<std::mutex> tick(m_tickMutex);
    CaptureCaseLocked();
}

void ControllerMPC::CaptureCaseLocked()
{
    ProcessCase& c = m_currentCase;
    c.description = m_description;
    c.distEnabled = MPC.distenabled;
    c.extEnabled = MPC.extenabled;
    c.distGainFactor = MPC.distgainfactor;
    for (std::size_t i = 0; i < c.models.size(); ++i)
    {
        const auto& estimate = MPC.model[i];
        c.models[i].delta = estimate.delta;
        c.models[i].deltapv = estimate.deltapv;
        c.models[i].deadtime = estimate.deadtime;
        c.models[i].tau = estimate.timeconstant;
        c.models[i].slope = estimate.slopeduration;
        c.models[i].updates = m_controlUpdates[i];
        c.models[i].gain = i == 0 ? m_mainGainEstimate : m_extGainEstimate[i];
    }
    c.distDeadTime = MPC.udistdt;
    c.distTau = MPC.udisttau;
    for (int kind = MainModel; kind <= DistModel; ++kind)
    {
        const Matrix& coefficients = Model(static_cast<ModelKind>(kind)).mCk_Control;
        auto& stored = c.coefficients[static_cast<std::size_t>(ModelStorageIndex(static_cast<ModelKind>(kind)))];
        for (int j = 0; j < laguerreOrder; ++j)
            stored[static_cast<std::size_t>(j)] = coefficients(0, j);
    }
}

bool ControllerMPC::CalcCaseStepResponses(int kind, const ProcessCase& record, std::vector<double>& modelCurve,
                                          std::vector<double>& estimateCurve)
{
    modelCurve.assign(stepResponseLength, 0.0);
    estimateCurve.assign(stepResponseLength, 0.0);
    if (kind < MainModel || kind > DistModel)
        return false;
    const auto model = static_cast<ModelKind>(kind);
    // The network may be rebuilt by an initialisation on the control thread.
    std::lock_guard<std::mutex> tick(m_tickMutex);
    double multiplier = 1.0;
    double height = 1.0;
    double deadTime = 0.0;
    double tau = 0.0;
    if (model == DistModel)
    {
        multiplier = -m_gainSign;
        height = -m_gainSign;
        deadTime = record.distDeadTime;
        tau = record.distTau;
    }
    else
    {
        const auto& estimates = record.models[static_cast<std::size_t>(kind)];
        multiplier = model == MainModel ? m_gainSign : 1.0;
        height = model == MainModel ? m_gainSign : m_extSign[model];
        deadTime = estimates.deadtime;
        tau = estimates.tau;
    }
    CoefficientStepResponse(modelCurve.data(),
                            record.coefficients[static_cast<std::size_t>(ModelStorageIndex(model))].data(),
                            multiplier);
    EstimateStepResponse(estimateCurve.data(), MPC.updateinterval, deadTime, tau, height);
    return true;
}

// A new "Case_ID" seen in QVL mode. A case number that names no stored case
// changes nothing: the warnings say so, and the previous tuning and the
// control permission stay as they were.
void ControllerMPC::HandleCaseChange()
{
    const int current = m_caseId.load(std::memory_order_relaxed);
    const int previous = m_previousCaseId;
    m_caseNotFound = false;
    const bool initialised = Initialization(false, false, true);
    m_previousCaseId = current;
    if (m_caseNotFound)
        return;
    if (initialised)
    {
        Log(wxString::Format("QVL-LoopID[%d] - New CaseID = %d (previous CaseID was %d) : 'Initialization' - DONE!",
                             m_index, current, previous),
            errorLevel);
        Post("QVL-Info", wxString::Format(_("LoopID[%d] - CaseID Changed! New CaseID = '%d' (previous CaseID was "
                                            "'%d') : 'Initialization' - DONE!"),
                                          m_index, current, previous));
    }
    m_controlAllowed = initialised;
}
