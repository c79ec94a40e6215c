/*
 * Builds the main window's title from the translated program name and mode.
 */
#include "app/ShellLayout.h"

#include <wx/intl.h>

wxString FrameTitle(bool simulationMode)
{
    return _("Quorvel") + " - " + (simulationMode ? _("Demo") : _("Real Application"));
}
