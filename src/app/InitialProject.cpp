/*
 * Chooses the start-up project by tests in order of precedence and supplies the demo project's
 * texts.
 */
#include "app/InitialProject.h"

#include <wx/intl.h>

InitialProjectStep ChooseInitialProject(long setting, bool defaultExists, bool simulationMode)
{
    if (setting == 0)
        return InitialProjectStep::Nothing;
    if (defaultExists)
        return InitialProjectStep::LoadDefault;
    // Comes after the existence test, so a default project already there is never replaced by the
    // demo.
    if (simulationMode)
        return InitialProjectStep::WriteDemo;
    // Reached only without a default project and off the simulator; any setting but 0 and 2 counts
    // as 1.
    return setting == 2 ? InitialProjectStep::NewMinimal : InitialProjectStep::NotFound;
}

wxString DemoApplicationName()
{
    return _("Demo application");
}

wxString DemoLoopDescription()
{
    return _("Simulated process");
}

wxString DemoNotes()
{
    return _("Demo project: loop 1 runs against the built-in simulator.\n"
             "Select QVL1, switch it to QVL on the Control page and change its setpoint to watch the trend follow.");
}
