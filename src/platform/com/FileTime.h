#pragma once

#include "platform/com/ComTypes.h"

#include <wx/datetime.h>

#include <cstdint>

// A point in time as servers stamp values: 100-nanosecond intervals since
// 1 January 1601 UTC, split into two 32-bit halves. Zero means "no time".
struct FILETIME
{
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;

    bool operator==(const FILETIME&) const = default;
};

std::uint64_t FileTimeTicks(const FILETIME& time);
FILETIME FileTimeFromTicks(std::uint64_t ticks);

// The toolkit's date-time for a file time, to the millisecond (the toolkit's
// resolution); the invalid date-time for zero.
wxDateTime DateTimeFromFileTime(const FILETIME& time);
// The file time of a date-time; zero for the invalid date-time and for times
// before 1601.
FILETIME FileTimeFromDateTime(const wxDateTime& time);
// The present moment.
FILETIME FileTimeNow();
