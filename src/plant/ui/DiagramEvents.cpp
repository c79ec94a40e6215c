/*
 * Defines the item events and sends them synchronously: the handlers have run by the time
 * SendItemEvent returns.
 */
#include "plant/ui/DiagramEvents.h"

#include <wx/window.h>

wxDEFINE_EVENT(DraggableDeleteEventType, wxCommandEvent);
wxDEFINE_EVENT(DraggableLayoutEventType, wxCommandEvent);
wxDEFINE_EVENT(DraggableChangeEventType, wxCommandEvent);

void SendItemEvent(wxWindow& item, wxEventType type)
{
    wxCommandEvent event(type, item.GetId());
    event.SetEventObject(&item);
    item.GetEventHandler()->ProcessEvent(event);
}
