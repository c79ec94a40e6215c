/*
 * Builds the list of languages to choose from and maps a stored code to an entry by trying ever
 * looser matches.
 */
#include "dialogs/LanguageChoice.h"

#include <wx/intl.h>

namespace
{
wxString NativeName(const wxString& code)
{
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
    return info && !info->DescriptionNative.empty() ? info->DescriptionNative : code;
}

// Gives the index of the first match; items.size() stands for none, which SelectLanguage tests
// before each looser rule.
std::size_t Find(const std::vector<LanguageItem>& items, auto matches)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (matches(items[i]))
            return i;
    return items.size();
}
}

std::vector<LanguageItem> LanguageItems(const wxArrayString& catalogCodes)
{
    std::vector<LanguageItem> items;
    // Only the exact code "en" is held back; "en_GB" keeps its place.
    for (const wxString& code : catalogCodes)
        if (code != "en")
            items.push_back({code, NativeName(code)});
    items.push_back({"en", NativeName("en")});
    return items;
}

std::size_t SelectLanguage(const std::vector<LanguageItem>& items, const wxString& stored)
{
    const wxString storedName = NativeName(stored);
    // Without an underscore the whole text is kept, so "de" stays "de".
    const wxString language = stored.BeforeFirst('_');
    std::size_t found = Find(items, [&](const LanguageItem& item) { return item.code == stored; });
    if (found == items.size() && !stored.empty())
        found = Find(items, [&](const LanguageItem& item) { return item.nativeName == storedName; });
    if (found == items.size())
        found = Find(items, [&](const LanguageItem& item) { return item.code == language; });
    if (found == items.size())
        found = Find(items, [](const LanguageItem& item) { return item.code == "en"; });
    // LanguageItems never returns an empty list; for one, this 0 would name no entry.
    return found < items.size() ? found : 0;
}
