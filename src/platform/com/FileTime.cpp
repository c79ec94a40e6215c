/*
 * Converts between 100-nanosecond ticks since 1601 and wxDateTime, whose milliseconds count from
 * 1970, by scaling and shifting the epoch. Both directions go through the 64-bit tick count.
 */
#include "platform/com/FileTime.h"

#include <chrono>

namespace {

// Milliseconds from 1601-01-01 to the Unix epoch, and ticks per millisecond.
constexpr std::int64_t EpochOffsetMs = 11644473600000LL;
constexpr std::int64_t TicksPerMs = 10000;

} // namespace

std::uint64_t FileTimeTicks(const FILETIME& time)
{
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
    return std::uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

FILETIME FileTimeFromTicks(std::uint64_t ticks)
{
    return {static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

wxDateTime DateTimeFromFileTime(const FILETIME& time)
{
    const std::uint64_t ticks = FileTimeTicks(time);
    if (ticks == 0)
        return wxDateTime();
    // 116444736000000000 ticks give 0, the Unix epoch; smaller counts give a negative result,
    // hence the signed type. The division drops anything below a millisecond.
    const auto unixMs = static_cast<std::int64_t>(ticks / TicksPerMs) - EpochOffsetMs;
    return wxDateTime(wxLongLong(unixMs));
}

FILETIME FileTimeFromDateTime(const wxDateTime& time)
{
    if (!time.IsValid())
        return {};
    const std::int64_t sinceFileEpochMs = time.GetValue().GetValue() + EpochOffsetMs;
    if (sinceFileEpochMs < 0)
        return {};
    return FileTimeFromTicks(static_cast<std::uint64_t>(sinceFileEpochMs) * TicksPerMs);
}

FILETIME FileTimeNow()
{
    using namespace std::chrono;
    const auto sinceUnix = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // Nanoseconds divided by 100 are already ticks, so only the epoch offset needs scaling.
    return FileTimeFromTicks(static_cast<std::uint64_t>(sinceUnix / 100 + EpochOffsetMs * TicksPerMs));
}
