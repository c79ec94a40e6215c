/*
 * Passes a loop's requests on to the PlantHost unchanged, except for script events, which go to
 * the diagram's event queue. The pending flag is the state shared between threads:
 * QueueScriptEvent sets it and ScriptEventHandled clears it, so the diagram must call the latter
 * after each event or the loop's script events stop.
 */
#include "plant/DiagramLoopHost.h"

#include "plant/PlantHost.h"

#include <wx/event.h>

DiagramLoopHost::DiagramLoopHost(PlantHost& host, wxEvtHandler& diagram, std::uint64_t serial, int number)
    : host_(host), diagram_(diagram), serial_(serial), number_(number)
{
}

Filter* DiagramLoopHost::GetFilter()
{
    return host_.GetFilter();
}

bool DiagramLoopHost::SetTagValue(const wxAny& value, int loop, const wxString& role)
{
    return host_.SetTagValue(value, loop, role);
}

OutputReach DiagramLoopHost::GetOutputReach(int loop, const wxString& role)
{
    return host_.GetOutputReach(loop, role);
}

void DiagramLoopHost::WithdrawTagValue(int loop, const wxString& role)
{
    host_.WithdrawTagValue(loop, role);
}

bool DiagramLoopHost::HasServer()
{
    return host_.HasServer();
}

bool DiagramLoopHost::SendTagValue(const wxAny& value, int loop, const wxString& role)
{
    return host_.SendTagValue(value, loop, role);
}

unsigned DiagramLoopHost::GetConnectionCount(int loop)
{
    return host_.GetConnectionCount(loop);
}

void DiagramLoopHost::QueueScriptEvent(ControllerMPC* /*loop*/)
{
    // Tests and sets in one atomic step, so two callers cannot both queue an event.
    if (scriptEventPending_.exchange(true))
        return;
    auto* event = new wxThreadEvent(wxEVT_THREAD);
    event->SetPayload(LoopScriptEvent{serial_, number_.load(std::memory_order_relaxed)});
    // wxQueueEvent may be called from any thread and takes ownership of the event, so it is not
    // deleted here.
    wxQueueEvent(&diagram_, event);
}

Prompter& DiagramLoopHost::GetPrompter()
{
    return host_.GetPrompter();
}

wxString DiagramLoopHost::GetApplicationName()
{
    return host_.GetLoopApplicationName();
}

void DiagramLoopHost::ShowPropertyRow(const wxString& name, bool show)
{
    host_.ShowPropertyRow(name, show);
}
