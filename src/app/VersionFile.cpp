/*
 * Turns the text of a version file into the first usable update offer. ParseVersionFile cuts the
 * text into lines and each line into fields with the same Split, trims the fields, then leaves the
 * number to ParseVersion and the digest to KindOf. The functions share no state. The offer takes
 * its file names as they stand; IsPlainFileName is a separate call.
 */
#include "app/VersionFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace
{
// Splits at `separator`; a backslash before the separator keeps it in the
// text (the backslash dropped); any other backslash stays as it is.
std::vector<wxString> Split(const wxString& text, wxUniChar separator)
{
    // One empty part to begin with, so back() is valid and an empty text gives one empty field.
    // "a\|b|c" split at "|" gives "a|b" and "c".
    std::vector<wxString> parts(1);
    for (auto at = text.begin(); at != text.end(); ++at)
    {
        if (*at == '\\' && at + 1 != text.end() && *(at + 1) == separator)
            parts.back() += *++at;
        else if (*at == separator)
            parts.emplace_back();
        else
            parts.back() += *at;
    }
    return parts;
}

wxString Trimmed(wxString text)
{
    const wxString blanks = " \t\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == wxString::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<int> ParseVersion(const wxString& field)
{
    const std::string text = field.ToStdString();
    if (text.empty())
        return std::nullopt;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The number must fill the field: "103x" stops at "x" and is refused. The int limits matter
    // where long has 64 bits.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

ChecksumKind KindOf(const std::string& digest)
{
    if (!std::ranges::all_of(digest, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return ChecksumKind::None;
    // An empty digest passes the test above and ends as None through its length of 0.
    return digest.size() == 32 ? ChecksumKind::Md5 : digest.size() == 64 ? ChecksumKind::Sha256 : ChecksumKind::None;
}
}

std::optional<UpdateOffer> ParseVersionFile(const wxString& text)
{
    for (const wxString& line : Split(text, '\n'))
    {
        std::vector<wxString> fields = Split(line, '|');
        for (wxString& field : fields)
            field = Trimmed(field);
        if (fields.size() < 3 || !fields[0].StartsWith("Quorvel"))
            continue;
        const std::optional<int> version = ParseVersion(fields[1]);
        // A bad number drops this line only; a later line can still give the offer.
        if (!version)
            continue;
        UpdateOffer offer;
        offer.version = *version;
        offer.installer = fields[2];
        if (fields.size() > 3)
            offer.notes = fields[3];
        if (fields.size() > 4)
        {
            offer.checksum = fields[4].Lower().ToStdString();
            offer.checksumKind = KindOf(offer.checksum);
        }
        return offer;
    }
    return std::nullopt;
}

wxString VersionText(int number)
{
    // Minor and patch take two decimal digits each: 21507 gives 2, 1507 / 100 = 15 and 7, so
    // "2.15.7".
    return wxString::Format("%i.%i.%i", number / 10000, number % 10000 / 100, number % 100);
}

bool IsPlainFileName(const wxString& name)
{
    if (name.empty() || name == "." || name == ".." || name.StartsWith("."))
        return false;
    return std::ranges::none_of(name, [](wxUniChar c) {
        return c == '/' || c == '\\' || c == '?' || c == '#' || c == '%' || c == ':' || c < 0x20;
    });
}
