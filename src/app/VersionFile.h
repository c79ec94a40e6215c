#pragma once

#include "app/ProgramVersion.h"

#include <wx/string.h>

#include <optional>
#include <string>

// The version file of the update site: one line per published product,
//   product|version number|installer file name[|release notes file name[|checksum]]
// lines separated by line feeds, fields by "|"; a backslash before a line
// feed or "|" makes it part of the text. A line takes part when it begins
// with "Quorvel" and has at least three fields. Every field is trimmed of
// blanks and carriage returns, so a file with CR LF line ends reads the same.

enum class ChecksumKind
{
    None,   // missing or not a digest: the installer is not downloaded
    Md5,    // 32 hexadecimal digits
    Sha256, // 64 hexadecimal digits
};

struct UpdateOffer
{
    int version = programVersionNumber;
    wxString installer;
    wxString notes;
    std::string checksum; // lower case
    ChecksumKind checksumKind = ChecksumKind::None;
};

// The first qualifying line whose version field is a whole decimal number
// (32-bit, leading sign allowed); nothing when no line is.
std::optional<UpdateOffer> ParseVersionFile(const wxString& text);

// "major.minor.patch" of a version number (1.3.0 for 10300).
wxString VersionText(int number);

// Whether a name from the version file is a plain file name: no folder, no
// parent reference, nothing that would change the address it is appended to.
bool IsPlainFileName(const wxString& name);
