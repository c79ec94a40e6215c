/*
 * Builds the About box's strings from compile-time version macros, run-time library queries and
 * values the caller passes in. The engine's texts and the toolkit's version object arrive as
 * arguments, so nothing here has to query either. The functions keep no state between calls and
 * can run in any order.
 */
#include "app/AboutTexts.h"

#include "app/MakerInfo.h"
#include "app/ProgramVersion.h"

#include <curl/curl.h>
#include <open62541/config.h>
#include <openssl/crypto.h>
#include <wx/intl.h>
#include <wx/utils.h>

wxString AboutTitle(int pointerBits)
{
    return wxString::Format(_("Quorvel version %s (%i bits)"), programVersionText, pointerBits);
}

wxString AboutCopyright(int currentYear)
{
    // A year at or before the first one, as from a clock set back, gives the first year alone: if
    // that were 2020, 2019 gives "2020" and 2024 gives "2020-2024".
    const wxString years = currentYear > maker.firstYear ? wxString::Format("%i-%i", maker.firstYear, currentYear)
                                                         : wxString::Format("%i", maker.firstYear);
    // FromUTF8 keeps the sign independent of the current locale, which a plain narrow string would
    // be converted through.
    return wxString::FromUTF8("Copyright \u00a9 ") + years + " " + maker.name;
}

wxString FreeMemoryText(long long bytes)
{
    // Tested before the division, which truncates toward zero: -1 would otherwise read "0 MB
    // free".
    if (bytes < 0)
        return _("unknown");
    return wxString::Format(_("%lld MB free"), bytes / 1048576);
}

std::vector<wxString> LibraryVersions(const wxString& engineName, const wxString& engineVersion,
                                      const wxVersionInfo& toolkit)
{
    // The OpenSSL entry asks the library loaded at run time, while the open62541 and cURL macros
    // are fixed at compile time; the plot version is a literal, changed only by hand.
    return {
        "plot: 1.0.3",
        engineName + ": " + engineVersion,
        wxString::Format("open62541: %i.%i.%i", UA_OPEN62541_VER_MAJOR, UA_OPEN62541_VER_MINOR,
                         UA_OPEN62541_VER_PATCH),
        wxString::Format("wxWidgets: %i.%i.%i", toolkit.GetMajor(), toolkit.GetMinor(), toolkit.GetMicro()),
        wxString("OpenSSL: ") + OpenSSL_version(OPENSSL_VERSION),
        wxString("cURL: ") + LIBCURL_VERSION,
    };
}

std::vector<LibraryNotice> LibraryNotices(const wxString& engineName, const wxString& engineLegalText,
                                          const wxVersionInfo& toolkit)
{
    // The notices stay outside _(), so the legal wording is the same in every language.
    return {
        {engineName, engineLegalText},
        {"open62541",
         "open62541 is licensed under the Mozilla Public License v2.0 (MPL-2.0).\n"
         "Copyright (c) 2014-2024 open62541 authors and contributors.\n"
         "The source code is available at https://www.open62541.org."},
        {"wxWidgets", toolkit.GetCopyright() +
                          "\n\nwxWidgets is distributed under the wxWindows Library Licence, Version 3.1."},
        {"OpenSSL", wxString(OpenSSL_version(OPENSSL_VERSION)) +
                        "\nCopyright (c) 1998-2024 The OpenSSL Project Authors.\n"
                        "Licensed under the Apache License 2.0 (the \"License\"). You may obtain a copy of the "
                        "License at https://www.openssl.org/source/license.html"},
        {"cURL", wxString("libcurl ") + LIBCURL_VERSION +
                     "\nCopyright (c) 1996 - 2024, Daniel Stenberg, <daniel@haxx.se>, and many contributors.\n"
                     "Distributed under the curl licence (an MIT/X derivate): permission to use, copy, modify, "
                     "and distribute this software for any purpose with or without fee is hereby granted, "
                     "provided that the above copyright notice and this permission notice appear in all copies."},
    };
}
