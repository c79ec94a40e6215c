#pragma once

#include <wx/string.h>

#include <array>

class FolderRegistry;

// The data folders the program keeps under its data home, in the order they
// are registered at start-up.
inline constexpr std::array<const char*, 7> DataFolderNames = {"Certificates", "DataLog", "Help", "Log",
                                                              "Models",       "Config",  "Simulation"};

// Sets the registry's base to `home` and registers (creating when missing)
// every data folder as a subfolder of the same name. A folder that cannot be
// made is left unregistered and start-up goes on; returns how many were
// registered.
size_t RegisterDataFolders(FolderRegistry& folders, const wxString& home);

// How the user-interface language is chosen from the system's language name
// ("en_US", "" when unknown) and the setting "Language" (which defaults to it).
struct LanguageChoice
{
    wxString language;       // the catalogs' language
    bool useDefaultLocale;   // the user's own locale for numbers and dates
};
LanguageChoice ChooseLanguage(const wxString& systemLanguage, const wxString& setting);
