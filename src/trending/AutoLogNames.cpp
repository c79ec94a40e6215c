// Names of the automatic logs and the check that a log fits its page.
#include "trending/AutoLogNames.h"

#include "core/MD5.h"

#include <string>

namespace {

constexpr std::size_t longestName = 200; // bytes, well inside the usual 255

// The dot and the percent sign are not plain, so Escaped output contains neither a bare separator
// nor an ambiguous escape.
bool Plain(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
           || c == ' ';
}

// Works on UTF-8 bytes: "é" becomes "%C3%A9".
std::string Escaped(const wxString& part)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : part.utf8_string()) {
        if (Plain(c)) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

// An empty label gives an empty name.
wxString AutoLogFileName(const wxString& project, const wxString& application, const wxString& label)
{
    if (label.empty())
        return wxString();
    const std::string suffix = "_AutoLog.csv";
    std::string stem = Escaped(project) + "." + Escaped(application) + "." + Escaped(label);
    if (stem.size() + suffix.size() > longestName) {
        const std::string digest = MD5(stem).HexDigest();
        // The suffix has 12 bytes and the digest 32, so 155 bytes of the stem remain: 155 + 1 + 32
        // + 12 = 200. The digest covers the full stem, keeping long names with equal beginnings
        // apart.
        stem = stem.substr(0, longestName - suffix.size() - digest.size() - 1) + "-" + digest;
    }
    return wxString::FromUTF8(stem + suffix);
}

// For tag "PV", columns "PV" and "PV-1" match, "PV2" does not.
bool AutoLogNamesAnyTrace(const std::vector<wxString>& columns, const std::vector<wxString>& tags)
{
    for (const wxString& column : columns)
        for (const wxString& tag : tags)
            if (column == tag || column.StartsWith(tag + "-"))
                return true;
    return false;
}
