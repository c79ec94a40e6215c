#include "app/StartupSteps.h"

#include "core/FolderRegistry.h"

#include <wx/filename.h>

size_t RegisterDataFolders(FolderRegistry& folders, const wxString& home)
{
    folders.SetBase(wxFileName::DirName(home));
    size_t registered = 0;
    for (const char* name : DataFolderNames)
        if (folders.AddFolder(name, name))
            ++registered;
    return registered;
}

LanguageChoice ChooseLanguage(const wxString& systemLanguage, const wxString& setting)
{
    // A language chosen apart from the system's brings its own formats; the
    // system's language keeps whatever the user set up for the locale.
    return {setting, setting == systemLanguage};
}
