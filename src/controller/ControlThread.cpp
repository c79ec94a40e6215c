// The loop's control thread: four timers on one tick, the watchdog exchange
// with the plant and the control step.
#include "controller/ControllerMPC.h"

#include "controller/LoopHost.h"
#include "controller/LoopTimers.h"
#include "core/Filter.h"
#include "core/MpcRates.h"

#include <wx/any.h>
#include <wx/intl.h>

namespace {

constexpr int infoLevel = 0;
constexpr int errorLevel = 2;

std::int32_t Rate(const std::atomic<std::int32_t>& rate)
{
    return rate.load(std::memory_order_relaxed);
}

// Between two control steps a loop in QVL mode looks this often whether its
// output still reaches the plant, so that a long update interval does not
// leave the views showing control that stopped.
constexpr std::int32_t holdCheckPeriodMs = 1000;

} // namespace

std::int64_t ControllerMPC::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_ticks.Now().time_since_epoch()).count();
}

void ControllerMPC::MPC_ctrl_thread(std::future<int> stop)
{
    m_controlThreadId = std::this_thread::get_id();
    const MpcRates::Current& rates = m_rates->current;
    std::int64_t now = NowMs();
    std::int64_t scriptDue = now + Rate(rates.script);
    std::int64_t commandDue = now + Rate(rates.command);
    std::int64_t watchdogDue = now + Rate(rates.watchDog);
    std::int64_t controlDue = now; // the first control step comes with the first tick
    std::int64_t holdCheckDue = now + holdCheckPeriodMs;

    for (;;)
    {
        // The rates are read anew at every tick, so an edit in the
        // preferences takes effect at once. The wait never drops below the
        // floor that keeps a rate of 0 from spinning.
        if (m_ticks.WaitForStop(stop, MpcRates::TickWait(Rate(rates.main))))
            return;
        now = NowMs();

        // Queued before the tick lock: the script runs later on the GUI
        // thread and reaches the loop only through its locked accessors.
        if (now >= scriptDue)
        {
            scriptDue = NextDueTime(now, scriptDue, Rate(rates.script));
            if (m_owner != nullptr)
                m_owner->QueueScriptEvent(this);
        }

        std::lock_guard<std::mutex> tick(m_tickMutex);
        if (now >= commandDue)
        {
            commandDue = NextDueTime(now, commandDue, Rate(rates.command));
            if (CheckEnabled())
            {
                ProcessCommands();
                if (m_intervalChanged)
                    controlDue = now;
            }
        }
        if (now >= watchdogDue)
        {
            watchdogDue = NextDueTime(now, watchdogDue, Rate(rates.watchDog));
            WatchdogDue();
        }
        if (now >= controlDue)
        {
            controlDue = NextDueTime(now, controlDue, ControlPeriodMs(MPC.updateinterval));
            m_usagePeriods.fetch_add(1, std::memory_order_relaxed);
            ControlDue();
            holdCheckDue = now + holdCheckPeriodMs;
        }
        else if (now >= holdCheckDue)
        {
            holdCheckDue = now + holdCheckPeriodMs;
            if (m_communicationOk && !m_firstPass && m_qvlMode.load(std::memory_order_relaxed))
                HoldOutput();
        }
        m_firstPass = false;
        PublishPolledState();
    }
}

void ControllerMPC::WatchdogDue()
{
    // Both checks run every time, so each keeps its own count and logs its
    // own changes.
    const bool watchdogOk = CheckWatchdog();
    const bool inputsGood = CheckInputQuality();
    m_communicationOk = watchdogOk && inputsGood;
    if (m_communicationOk)
        WriteWatchdog();
}

void ControllerMPC::ControlDue()
{
    if (m_communicationOk)
        ControlStep();
    else
        m_resumePending = true; // the plant went on without the loop: take over anew
}

bool ControllerMPC::CheckWatchdog()
{
    // Raw, not filtered: a filter would smooth away the very changes that
    // show the plant is alive.
    const wxAny value = m_filter != nullptr ? m_filter->GetValue(m_index, "WD_In", false) : wxAny();
    m_wdIn = WatchdogInputValue(value);
    // A heartbeat that the store no longer holds (its group was stopped)
    // stands still: its vanishing is no sign of life. An application without
    // a server has no plant to lose: its loops wait for one, and the count
    // starts when it is chosen.
    const bool held = StoreHolds("WD_In");
    if (m_owner != nullptr && !m_owner->HasServer())
        m_countdown = watchdogReloadCount;
    else if (m_wdIn == m_lastWdIn || !held)
    {
        if (m_countdown > 0)
            --m_countdown;
    }
    else
    {
        m_lastWdIn = m_wdIn;
        m_countdown = watchdogReloadCount;
    }

    const bool ok = m_countdown > 0;
    if (ok != m_watchdogOk)
    {
        m_watchdogOk = ok;
        // The program log alone would keep the operator in the dark: the
        // action log says it too, and what it means for the output.
        if (ok)
        {
            Log(wxString::Format("QVL-LoopID [%d]: Communication Resumed!", m_index), infoLevel);
            Post("QVL-Info", wxString::Format(_("LoopID[%d] - Communication resumed: the watchdog input 'WD_In' "
                                                "changes again"),
                                              m_index));
        }
        else
        {
            Log(wxString::Format("QVL-LoopID [%d]: Communication lost!", m_index), errorLevel);
            Post("QVL-ERROR", wxString::Format(_("LoopID[%d] - Communication lost: the watchdog input 'WD_In' has "
                                                 "not changed for %d checks; control stopped, the output is held "
                                                 "until it changes again"),
                                               m_index, watchdogReloadCount));
        }
    }
    return ok;
}

bool ControllerMPC::StoreHolds(const wxString& role) const
{
    return m_filter != nullptr && m_filter->FindTag(m_index, role) != nullptr;
}

bool ControllerMPC::CheckInputQuality()
{
    for (int signal = 0; signal < signalCount; ++signal)
    {
        const auto index = static_cast<SignalIndex>(signal);
        const wxString& name = SignalRoleName(index);
        const bool used = IsWatchedInput(index, MPC.extenabled);
        // A used signal that vanished from the store (its group was stopped)
        // brings no news: a bad one does not read good by going away. The
        // heartbeat covers a group that stopped.
        if (used && !StoreHolds(name))
            continue;
        const bool bad = used && IsBadQuality(m_filter->GetQuality(m_index, name));
        switch (m_badInputs.Check(index, used, bad, watchdogReloadCount))
        {
        case BadInputWatch::Change::none: break;
        case BadInputWatch::Change::givenUp:
            Log(wxString::Format("QVL-LoopID [%d]: %s reads bad quality - control stopped!", m_index, name),
                errorLevel);
            Post("QVL-ERROR",
                 wxString::Format(_("LoopID[%d] - Signal '%s' reads bad quality: control stopped, the output is held "
                                    "until it reads good again"),
                                  m_index, name));
            break;
        case BadInputWatch::Change::goodAgain:
            Log(wxString::Format("QVL-LoopID [%d]: %s reads good quality again!", m_index, name), infoLevel);
            Post("QVL-Info", wxString::Format(_("LoopID[%d] - Signal '%s' reads good quality again"), m_index, name));
            break;
        case BadInputWatch::Change::noLongerUsed:
            Log(wxString::Format("QVL-LoopID [%d]: %s is no longer used - its bad quality no longer stops the control",
                                 m_index, name),
                infoLevel);
            Post("QVL-Info",
                 wxString::Format(_("LoopID[%d] - Signal '%s' is no longer used: its bad quality no longer stops the "
                                    "control"),
                                  m_index, name));
            break;
        }
    }
    return m_badInputs.FirstGivenUp() < 0;
}

void ControllerMPC::WriteWatchdog()
{
    const int out = NextWatchdogOut(MPC.pulseouttype, m_wdOut.load(std::memory_order_relaxed), m_wdIn);
    m_wdOut = out;
    // A failed write is not retried here: the next watchdog tick writes again.
    if (m_owner != nullptr)
        m_owner->SetTagValue(wxAny(out), m_index, "WD_Out");
}
