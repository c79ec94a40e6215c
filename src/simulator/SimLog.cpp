/*
 * Formats a printf-style line with FormatCV and hands it, decoded from UTF-8, to the program's
 * Logger.
 */
#include "simulator/SimLog.h"

#include "core/FormatC.h"
#include "core/Logger.h"

#include <cstdarg>
#include <string>

void SimLog(int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatCV(format, arguments);
    va_end(arguments);
    Logger::Instance().Log(wxString::FromUTF8(text), level);
}
