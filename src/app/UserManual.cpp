/*
 * Joins the help folder with a manual file name that each translation can replace.
 */
#include "app/UserManual.h"

#include <wx/filename.h>
#include <wx/intl.h>

wxString UserManualPath(const wxString& helpFolder)
{
    return wxFileName(helpFolder, _("UserManual.pdf")).GetFullPath();
}
