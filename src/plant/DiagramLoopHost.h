#pragma once

#include "controller/LoopHost.h"

#include <atomic>
#include <cstdint>

class PlantHost;
class wxEvtHandler;

// The script event a loop's control thread queues to its diagram. It names
// the loop by the serial of its block and its number when queued, never by a
// pointer: by the time the GUI thread takes the event the block may be gone,
// and the event is then dropped.
struct LoopScriptEvent
{
    std::uint64_t serial = 0;
    int number = 0;
};

// The LoopHost of one loop on a diagram: the application's services come
// from the PlantHost, the script events go to the diagram. One per block,
// living as long as the block's loop.
class DiagramLoopHost final : public LoopHost
{
public:
    DiagramLoopHost(PlantHost& host, wxEvtHandler& diagram, std::uint64_t serial, int number);

    Filter* GetFilter() override;
    bool SetTagValue(const wxAny& value, int loop, const wxString& role) override;
    OutputReach GetOutputReach(int loop, const wxString& role) override;
    void WithdrawTagValue(int loop, const wxString& role) override;
    bool HasServer() override;
    unsigned GetConnectionCount(int loop) override;
    bool SendTagValue(const wxAny& value, int loop, const wxString& role) override;
    // Queues a wxEVT_THREAD event carrying a LoopScriptEvent; never waits.
    // While one is pending or its run goes on, further events are dropped, so
    // a slow script never has a queue of its own events waiting behind it.
    void QueueScriptEvent(ControllerMPC* loop) override;
    // The diagram has handled the pending event (run or dropped it); the
    // next script period queues one again. GUI thread.
    void ScriptEventHandled() { scriptEventPending_.store(false); }
    Prompter& GetPrompter() override;
    wxString GetApplicationName() override;
    void ShowPropertyRow(const wxString& name, bool show) override;

    std::uint64_t GetSerial() const { return serial_; }
    // The loop's number as the events carry it; the diagram updates it when
    // the loop is renumbered (GUI thread), the control thread reads it.
    void SetNumber(int number) { number_.store(number, std::memory_order_relaxed); }

private:
    PlantHost& host_;
    wxEvtHandler& diagram_;
    const std::uint64_t serial_;
    std::atomic<int> number_;
    std::atomic<bool> scriptEventPending_{false};
};
