/*
 * Builds the manual's path, checks that the file exists and only then calls the opener, so a
 * missing file and a refused launch get different boxes.
 */
#include "app/ui/OpenUserManual.h"

#include "app/UserManual.h"
#include "core/AppContext.h"
#include "core/FolderRegistry.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

void OpenUserManual(wxWindow* parent)
{
    const wxString help = AppContext::Get()->GetFolders()->GetPath("Help");
    // The lambda is needed because wxLaunchDefaultApplication also has a defaulted flags
    // parameter, which a one-argument OpenWithDesktop cannot fill in.
    OpenUserManual(parent, help, [](const wxString& path) { return wxLaunchDefaultApplication(path); });
}

void OpenUserManual(wxWindow*, const wxString& helpFolder, const OpenWithDesktop& open)
{
    const wxString path = UserManualPath(helpFolder);
    // The boxes have no parent, as the other boxes of the Help menu.
    if (!wxFileName::FileExists(path))
        wxMessageBox(_("Could not find the help file") + "\n" + path, _("File not found"), wxOK | wxICON_WARNING);
    else if (!open(path))
        wxMessageBox(_("Could not open the help file") + "\n" + path, _("File not associated"),
                     wxOK | wxICON_WARNING);
}
