#pragma once

#include <wx/event.h>

// The command event that means "the project was modified". A window whose
// edit changed project data makes one with its own id and itself as event
// object and processes it at once; being a command event it travels up the
// window chain to the main frame, which marks the project modified. It
// carries no data.
wxDECLARE_EVENT(ModifiedEventType, wxCommandEvent);
