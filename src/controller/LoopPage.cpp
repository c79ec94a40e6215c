// The loop's side of its property page: what the page shows, the refresh
// after a case change and the binding of signal ranges. The page's windows
// are in controller/ui.
#include "controller/ControllerMPC.h"

namespace {

ControllerMPC::PvRangeToPage pvRangeToPage = nullptr;

} // namespace

void ControllerMPC::SetPvRangeToPage(PvRangeToPage update)
{
    pvRangeToPage = update;
}

void ControllerMPC::SetSignalRange(const wxString& role, double minimum, double maximum, double idMinimum,
                                   double idMaximum)
{
    int index = 0;
    while (index < signalCount && role != signalRoleNames[index])
        ++index;
    if (index == signalCount)
        return;
    {
        std::lock_guard<std::mutex> lock(m_signalMutex);
        SignalRecord& signal = m_configuredSignals[static_cast<std::size_t>(index)];
        signal.name = role;
        signal.minimum = minimum;
        signal.maximum = maximum;
        signal.idMinimum = idMinimum;
        signal.idMaximum = idMaximum;
        signal.range = maximum - minimum;
    }
    if (index == PV_In && m_grid != nullptr && pvRangeToPage != nullptr)
        pvRangeToPage(m_grid, minimum, maximum);
}

ControllerMPC::PageValues ControllerMPC::GetPageValues()
{
    PageValues values;
    // A case change on the control thread writes the edited set and the
    // case number together; the tick lock shows both or neither.
    std::lock_guard<std::mutex> tick(m_tickMutex);
    values.tuning = MPC_Temp;
    values.caseId = m_caseId.load(std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(m_signalMutex);
    values.signals = m_liveSignals;
    return values;
}

bool ControllerMPC::TakeCaseRefresh(int& caseId, std::array<bool, 5>& extEnabled)
{
    if (!m_propertyRefresh.exchange(false))
        return false;
    std::lock_guard<std::mutex> tick(m_tickMutex);
    caseId = m_caseId.load(std::memory_order_relaxed);
    extEnabled = MPC_Temp.extenabled;
    return true;
}
