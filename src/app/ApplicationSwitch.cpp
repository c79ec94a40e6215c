// The question before a loop item of another application is activated.
#include "app/ApplicationSwitch.h"

#include <wx/intl.h>

// The text is built in up to three parts: what the switch does, what it costs, and the closing
// question.
std::optional<wxString> ApplicationSwitchQuestion(const ApplicationSwitch& change)
{
    // Only the group count decides whether to ask; qvlLoops plays no part while no group is
    // connected.
    if (change.groups == 0)
        return std::nullopt;
    // The arguments fill the placeholders in order, so the target's name is passed twice. In the
    // plural forms the count is passed twice too: once to choose the form, once to be printed.
    wxString text = wxString::Format(_("The loop '%s' belongs to the application '%s'. Showing it makes '%s' the "
                                       "active application and disconnects '%s':"),
                                     change.loop, change.target, change.target, change.active)
                    + "\n\n"
                    + wxString::Format(wxPLURAL("- its %zu connected group stops reading and writing;",
                                                "- its %zu connected groups stop reading and writing;",
                                                change.groups),
                                       change.groups);
    // With 2 groups and 0 QVL loops the list has one entry.
    if (change.qvlLoops > 0)
        text += "\n"
                + wxString::Format(wxPLURAL("- its %zu loop in QVL mode no longer reaches the plant.",
                                            "- its %zu loops in QVL mode no longer reach the plant.",
                                            change.qvlLoops),
                                   change.qvlLoops);
    return text + "\n\n" + _("Disconnect it and show the loop?");
}

wxString ApplicationSwitchTitle()
{
    return _("Change of active application");
}
