#include "controller/ControllerMPC.h"

#include "controller/LoopHost.h"
#include "controller/Prompter.h"
#include "controller/ThreadPriority.h"
#include "core/AppContext.h"
#include "core/Logger.h"
#include "core/MessageList.h"
#include "scripting/ScriptingHandle.h"

#include <wx/debug.h>
#include <wx/translation.h>

namespace {

constexpr int infoLevel = 0;
constexpr int errorLevel = 2;

// A misuse by the calling code. Debug builds stop on it; the toolkit as the
// distribution builds it would put up an assertion dialog in front of the
// operator in the shipped program too, so release builds only go on.
void DebugAssertionFailed([[maybe_unused]] const char* message)
{
#ifndef NDEBUG
    wxFAIL_MSG(message);
#endif
}

} // namespace

ControllerMPC::ControllerMPC(int loop, LoopHost* owner, const wxString& description, TickSource& ticks)
    : ControllerGeneric("QVL", loop, description),
      m_owner(owner),
      m_filter(owner != nullptr ? owner->GetFilter() : nullptr),
      m_rates(AppContext::Get()->GetMpcRates()),
      m_simulationMode(AppContext::Get()->IsSimulationMode()),
      m_ticks(ticks),
      MPC_Temp(loop),
      MPC(loop)
{
    m_usageStart = wxDateTime::Now();
    // SP - PV of the live records, which hold no value yet.
    m_errorMean = m_liveSignals[SP_In].value - m_liveSignals[PV_In].value;
    // A new loop runs on its edited set, the values its page shows, from the
    // start, with the thresholds and switches derived from it as after any
    // copy; a loop read from a project has its values copied in again.
    {
        std::lock_guard<std::mutex> tick(m_tickMutex);
        Set_Changes_and_Copy_MPC_Temp_to_MPC();
    }
    AllocateMatrices();
    m_communicationOk = true;
}

ControllerMPC::~ControllerMPC()
{
    // A loop that never ran is no misuse: the diagram keeps a loop read
    // with a number that another loop has without starting it, and deletes
    // it like any other.
    if (m_thread != nullptr)
    {
        m_stop.set_value(0);
        m_ticks.StopSignalled();
        // A tick in progress holds the tick mutex to its end; the matrices
        // are freed only after the thread has returned.
        m_thread->join();
        m_thread.reset();
    }
    Log(wxString::Format("LoopID[%d]: 'MPC_Thread' Finished", m_index), infoLevel);
    Post("QVL-Info", wxString::Format(_("LoopID[%d]: Removing - OK!"), m_index));
    m_matrices.reset();
    Log(wxString::Format("QVL-LoopID[%d]: 'Deleted all QVL matrices", m_index), infoLevel);
    if (m_scriptHandle != nullptr)
    {
        // What the engines' Unload does: a handle frees its code through the
        // engine that made it, which it keeps alive, so the loop needs no
        // engine of its own (nor to link one).
        m_scriptHandle->ReleaseCode();
        delete m_scriptHandle;
    }
}

void ControllerMPC::AllocateMatrices()
{
    m_matrices = std::make_unique<Matrices>();
    Log(wxString::Format("QVL-LoopID[%d]: Memory allocation for all fixed size Matrices - Done", m_index), infoLevel);
}

void ControllerMPC::Start()
{
    if (m_thread != nullptr)
    {
        DebugAssertionFailed("Start() called more than once");
        return;
    }
    Log("------------------------------------------------- QVL -"
        "-------------------------------------------------------------",
        infoLevel);
    // The active tuning came from the project file (or is a new block's
    // edited set) and passes the checks of every edit before anything is
    // built from it: a prediction horizon far out of range, say, would hold
    // the start-up for hours summing matrix powers.
    std::vector<wxString> problems;
    if (!MPC.Validate(false, &problems))
    {
        RefuseStart(problems);
        return;
    }
    const bool initialised = Initialization(true, false, false);
    if (initialised)
    {
        Log(wxString::Format("QVL-LoopID[%d]: StartUp : 'Initialization' - Done!", m_index), infoLevel);
        Post("QVL-Info", wxString::Format(_("LoopID[%d]: StartUp 'Initialization' - OK!"), m_index));
    }
    else
    {
        Log(wxString::Format("QVL-LoopID[%d]: StartUp : 'Initialization' - Failed!", m_index), errorLevel);
        Post("QVL-ERROR",
             wxString::Format(_("LoopID[%d]: StartUp 'Initialization' - FAILED! (check the 'log.txt' file)"), m_index));
    }
    m_controlAllowed = initialised;
    Log("----------------------------------------------------------------------------------------------------"
        "----------------",
        infoLevel);

    // The views read the published copy from now on.
    PublishPolledState();
    m_thread = std::make_unique<std::thread>(&ControllerMPC::MPC_ctrl_thread, this, m_stop.get_future());
    const int error = RaiseToTimeCritical(*m_thread);
    if (error == 0)
        Log(wxString::Format("QVL-LoopID[%d]: Priority setting - OK", m_index), infoLevel);
    else
        Log(wxString::Format("QVL-LoopID[%d]: Priority setting failed with error %u", m_index,
                             static_cast<unsigned>(error)),
            errorLevel);
    Log(wxString::Format("QVL-LoopID[%d]: QVL Thread Initialization - Done", m_index), infoLevel);
}

void ControllerMPC::RefuseStart(const std::vector<wxString>& problems)
{
    m_controlAllowed = false;
    Log(wxString::Format("QVL-LoopID[%d]: StartUp : invalid tuning parameters - the loop is not started", m_index),
        errorLevel);
    Post("QVL-ERROR", wxString::Format(_("LoopID[%d]: StartUp - invalid tuning parameters, the loop is not "
                                         "started! (check the 'log.txt' file)"),
                                       m_index));
    Log("----------------------------------------------------------------------------------------------------"
        "----------------",
        infoLevel);
    PublishPolledState();
    if (m_owner == nullptr)
        return;
    const wxString reasons = MPC.ProblemLines(problems);
    // Queued: a project load that starts several loops is not held up by boxes.
    m_owner->GetPrompter().QueueMessage(
        _("Loop not started"),
        wxString::Format(_("Loop %d was not started: its tuning parameters are out of range.\n\n%s\nCorrect them on "
                           "the loop's property page, save the project and open it again."),
                         m_index, reasons),
        PromptIcon::Error);
}

int ControllerMPC::GetLoopStatus() const
{
    if (m_qvlMode.load(std::memory_order_relaxed))
        return 0;
    return m_communicationOk.load(std::memory_order_relaxed) && m_controlAllowed.load(std::memory_order_relaxed) ? 1
                                                                                                                  : 2;
}

// A loop's lines name its application: two applications may each have a loop 1.
wxString ControllerMPC::WithApplication(const wxString& text) const
{
    const wxString application = m_owner != nullptr ? m_owner->GetApplicationName() : wxString();
    return application.empty() ? text : "[" + application + "] " + text;
}

void ControllerMPC::Log(const wxString& text, int level) const
{
    Logger::Instance().Log(WithApplication(text), level);
}

void ControllerMPC::Post(const wxString& category, const wxString& text) const
{
    AppContext::Get()->GetMessageList()->Post(category, WithApplication(text));
}
