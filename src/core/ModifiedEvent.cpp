/*
 * Defines the event type object that the header only declares.
 */
#include "core/ModifiedEvent.h"

wxDEFINE_EVENT(ModifiedEventType, wxCommandEvent);
