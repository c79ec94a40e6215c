#pragma once

#include <cstdarg>
#include <string>

// printf-style formatting that always writes "." as the decimal separator,
// whatever locale the program's language set: log lines and file texts are
// read back by people and tools alike. The process locale is left alone; the
// C locale holds for the calling thread during the call only.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same over an argument list, for functions that take their own "...".
std::string FormatCV(const char* format, va_list arguments) __attribute__((format(printf, 1, 0)));
