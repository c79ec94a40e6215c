#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Trend sample times are Modified Julian Dates held as doubles: days since
// 1858-11-17 00:00 UTC, that is the Julian Day Number minus 2400000.5.

// The Modified Julian Date of 1970-01-01 00:00 UTC.
constexpr double plotUnixEpochMjd = 40587.0;
constexpr double plotMillisecondsPerDay = 86400000.0;

// The instant of a Modified Julian Date, to the nearest millisecond; invalid
// when the value is not finite or outside the toolkit's range. With toUtc the
// date-time is shifted so that formatting it in local time shows the clock
// of Coordinated Universal Time.
wxDateTime MjdToDateTime(double mjd, bool toUtc);
// NaN for an invalid date-time.
double DateTimeToMjd(const wxDateTime& dateTime);
// The fractional part of a time of day in days.
double DayFraction(int hours, int minutes, int seconds, int milliseconds);

double plotMjdFromUnixMilliseconds(std::int64_t milliseconds);
// Milliseconds since 1970-01-01 00:00 UTC, rounded; none when the value is
// not finite or lies beyond a few hundred thousand years.
std::optional<std::int64_t> plotUnixMillisecondsFromMjd(double mjd);

// "2024-05-01 12:34:56.789Z": the UTC calendar time of the instant to the
// millisecond; empty outside the years 0 to 9999.
std::string plotFormatUtcTimeStamp(double mjd);
// The same text into `out`, which holds at least plotUtcTimeStampLength
// characters, for writers of many stamps; the length written, 0 when the
// instant has no stamp.
inline constexpr std::size_t plotUtcTimeStampLength = 24;
std::size_t plotWriteUtcTimeStamp(double mjd, char* out);
// Reads what plotFormatUtcTimeStamp writes, also with a "T" between date and
// time, without the "Z", and with any number of fraction digits (or none);
// the text is always taken as UTC. False for anything else, including dates
// and times that do not exist (month 13, 30 February, hour 24).
bool plotParseUtcTimeStamp(std::string_view text, double& mjd);

// The local time of day of the instant ("%X"), followed, when digits is 1, 2
// or 3 or more, by the locale's decimal separator and tenths, hundredths or
// milliseconds. Empty for an instant the toolkit cannot represent.
wxString FormatCursorTime(double mjd, int digits);
