/*
 * Converts the reason to UTF-8 once, so what() returns stored text.
 */
#include "connectivity/opcda/OPCException.h"

#include <wx/string.h>

OPCException::OPCException(std::wstring reason)
    : reason_(std::move(reason)), narrow_(wxString(reason_).utf8_string())
{
}
