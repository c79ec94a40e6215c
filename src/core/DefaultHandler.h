#pragma once

#include <wx/string.h>

// Whether the desktop names a default program for a mail or web link whose
// program exists. Only links beginning "mailto:", "http:" or "https:" (in
// these letters) are considered; every other link, and every failure of the
// lookup, gives false.
bool HasDefaultHandler(const wxString& link);
