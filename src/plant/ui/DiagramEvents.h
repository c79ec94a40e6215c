#pragma once

#include <wx/event.h>

class wxWindow;

// The notifications of the diagram's items to their diagram: a block asks to
// be deleted; an item was moved or expanded; an item's content or settings
// changed. Each is a wxCommandEvent with the item's id and the item as event
// object, processed at once through the item's own handler so that it
// reaches the diagram (its parent) while the item still exists.
wxDECLARE_EVENT(DraggableDeleteEventType, wxCommandEvent);
wxDECLARE_EVENT(DraggableLayoutEventType, wxCommandEvent);
wxDECLARE_EVENT(DraggableChangeEventType, wxCommandEvent);

void SendItemEvent(wxWindow& item, wxEventType type);
