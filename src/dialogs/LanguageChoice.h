#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <vector>

// One entry of the language list: a catalog's code and the language's own
// name for itself.
struct LanguageItem
{
    wxString code;
    wxString nativeName;
};

// The catalogs found, in the order given, then English; each named by the
// toolkit's native name of its language (the code itself when the toolkit
// does not know it). English is not listed twice.
std::vector<LanguageItem> LanguageItems(const wxArrayString& catalogCodes);

// The entry for the stored "Language": the one with that code, else the one
// with the same native name, else the one for its language without the
// region ("de_AT" finds "de"), else English. The region step keeps a
// confirmed dialog from turning a German system with a German catalog
// into English.
std::size_t SelectLanguage(const std::vector<LanguageItem>& items, const wxString& stored);
