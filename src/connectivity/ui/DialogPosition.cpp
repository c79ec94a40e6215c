/*
 * Remembers where a dialog stood from one opening to the next, as two integers in the program's
 * settings; when the settings object is null, restoring centres the window and storing does
 * nothing.
 */
#include "connectivity/ui/DialogPosition.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "widgets/WindowGeometry.h"

#include <wx/window.h>

void RestoreDialogPosition(wxWindow& window, const wxString& name)
{
    wxConfigBase* config = AppContext::Get()->GetConfig();
    long left = 0;
    long top = 0;
    if (config && config->Read(name + "Left", &left) && config->Read(name + "Top", &top)) {
        // Only the position is stored, so the window must already have its final size when this
        // runs.
        const wxRect place(wxPoint(int(left), int(top)), window.GetSize());
        if (LiesOnPresentDisplay(place)) {
            PlaceOnScreen(window, place);
            return;
        }
    }
    CentreInsideScreen(window);
}

void StoreDialogPosition(const wxWindow& window, const wxString& name)
{
    wxConfigBase* config = AppContext::Get()->GetConfig();
    const wxPoint place = window.GetPosition();
    if (config && config->Write(name + "Left", long(place.x)))
        config->Write(name + "Top", long(place.y));
}
