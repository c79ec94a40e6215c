#pragma once

#include <wx/string.h>
#include <wx/versioninfo.h>

#include <cstdint>
#include <vector>

// The texts of the About box that need no window.

// "Quorvel version 1.2.2 (64 bits)" for the running build.
wxString AboutTitle(int pointerBits = static_cast<int>(sizeof(void*) * 8));

// "Copyright © <first year>-<this year> <maker>", the year range collapsed
// when both are the same.
wxString AboutCopyright(int currentYear);

// Available memory as "<MiB, rounded down> MB free"; a negative amount
// (unknown) gives "unknown".
wxString FreeMemoryText(long long bytes);

// The "Library versions" entries, in the box's order: the plot library, the
// scripting engine, open62541, the toolkit, OpenSSL and libcurl, each from
// the version the build uses; the toolkit's as its run time reports it
// (wxGetLibraryVersionInfo, a GUI call).
std::vector<wxString> LibraryVersions(const wxString& engineName, const wxString& engineVersion,
                                      const wxVersionInfo& toolkit);

// One page of copyright and licence notice.
struct LibraryNotice
{
    wxString title;
    wxString text;
};

// The notices of the libraries the program links, the engine's first.
std::vector<LibraryNotice> LibraryNotices(const wxString& engineName, const wxString& engineLegalText,
                                          const wxVersionInfo& toolkit);
