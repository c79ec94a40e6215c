/*
 * Converts mjd values, day counts held in a double, to and from Unix milliseconds, wxDateTime and
 * UTC text. Whole milliseconds since 1970 are the common middle form: the conversions to a date or
 * text go through plotUnixMillisecondsFromMjd, which also refuses values out of range, and those
 * back go through plotMjdFromUnixMilliseconds. Failure shows as an invalid date, a NaN, an empty
 * result or false, depending on the return type.
 */
#include "plot/plotMjd.h"

#include "plot/plotNumberFormat.h"

#include <chrono>
#include <cmath>

namespace {

// About 285,000 years either side of 1970: well inside wxLongLong and the toolkit's dates.
constexpr double maxMilliseconds = 9.0e18;
constexpr std::int64_t millisecondsPerDay = 86400000;

// Reads exactly `count` decimal digits at `at`, advancing it.
bool ReadDigits(std::string_view text, std::size_t& at, int count, int& value)
{
    // On failure value and at keep what was read so far, so a caller has to give up or restore
    // them.
    value = 0;
    for (int i = 0; i < count; ++i, ++at) {
        if (at >= text.size() || text[at] < '0' || text[at] > '9')
            return false;
        value = value * 10 + (text[at] - '0');
    }
    return true;
}

bool Expect(std::string_view text, std::size_t& at, char c)
{
    // Leaves at alone on a mismatch, so callers can try alternatives or optional characters in
    // turn.
    if (at >= text.size() || text[at] != c)
        return false;
    ++at;
    return true;
}

} // namespace

wxDateTime MjdToDateTime(double mjd, bool toUtc)
{
    const auto milliseconds = plotUnixMillisecondsFromMjd(mjd);
    if (!milliseconds)
        return wxDateTime();
    wxDateTime instant(wxLongLong(static_cast<wxLongLong_t>(*milliseconds)));
    // This shifts the stored instant so that the local getters show UTC. The result is for
    // display: passed to DateTimeToMjd it would be off by the zone's offset.
    if (toUtc)
        instant.MakeTimezone(wxDateTime::UTC);
    return instant;
}

double DateTimeToMjd(const wxDateTime& dateTime)
{
    if (!dateTime.IsValid())
        return std::nan("");
    return plotMjdFromUnixMilliseconds(dateTime.GetValue().GetValue());
}

double DayFraction(int hours, int minutes, int seconds, int milliseconds)
{
    const double days = (3600.0 * hours + 60.0 * minutes + seconds + milliseconds / 1000.0) / 86400.0;
    double whole;
    // Whole days are dropped: 30 hours are 1.25 days and return 0.25. A negative time returns a
    // negative fraction.
    return std::modf(days, &whole);
}

double plotMjdFromUnixMilliseconds(std::int64_t milliseconds)
{
    // Whole days and the rest apart, so that the day count does not eat the
    // millisecond digits of the double.
    const std::int64_t days = milliseconds / millisecondsPerDay;
    // Both parts are cut towards zero and share a sign, so times before 1970 add up too: -1 ms is
    // 0 days and a rest of -1.
    const std::int64_t rest = milliseconds % millisecondsPerDay;
    return plotUnixEpochMjd + static_cast<double>(days) + static_cast<double>(rest) / plotMillisecondsPerDay;
}

std::optional<std::int64_t> plotUnixMillisecondsFromMjd(double mjd)
{
    const double milliseconds = std::round((mjd - plotUnixEpochMjd) * plotMillisecondsPerDay);
    // Must come before the cast, which is undefined for NaN and for values beyond 64 bits.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > maxMilliseconds)
        return std::nullopt;
    return static_cast<std::int64_t>(milliseconds);
}

// Writes 24 characters without a terminating zero, such as 1970-01-01 00:00:00.000Z, and returns
// their number. Returns 0 and leaves out untouched when the value does not convert or the year is
// not within 0 to 9999.
std::size_t plotWriteUtcTimeStamp(double mjd, char* out)
{
    using namespace std::chrono;
    const auto milliseconds = plotUnixMillisecondsFromMjd(mjd);
    if (!milliseconds)
        return 0;
    const sys_time<std::chrono::milliseconds> instant{std::chrono::milliseconds(*milliseconds)};
    // Rounds down, not towards zero, so the time of day is never negative: 1 ms before 1970 is
    // 1969-12-31 23:59:59.999.
    const sys_days day = floor<days>(instant);
    const year_month_day date{day};
    const int year = int(date.year());
    if (year < 0 || year > 9999)
        return 0;
    const hh_mm_ss<std::chrono::milliseconds> time{instant - day};
    // Digits by hand: a trace log writes one stamp per line, and printf's
    // format parsing took a fifth of a log's time.
    char* at = out;
    // Fills from the last digit backwards, which gives leading zeros: 7 with count 2 becomes 07,
    // followed by the separator.
    const auto digits = [&at](unsigned value, int count, char after) {
        for (int i = count - 1; i >= 0; --i, value /= 10)
            at[i] = char('0' + value % 10);
        at += count;
        *at++ = after;
    };
    digits(unsigned(year), 4, '-');
    digits(unsigned(date.month()), 2, '-');
    digits(unsigned(date.day()), 2, ' ');
    digits(unsigned(time.hours().count()), 2, ':');
    digits(unsigned(time.minutes().count()), 2, ':');
    digits(unsigned(time.seconds().count()), 2, '.');
    digits(unsigned(time.subseconds().count()), 3, 'Z');
    return std::size_t(at - out);
}

std::string plotFormatUtcTimeStamp(double mjd)
{
    char text[plotUtcTimeStampLength];
    // A length of 0 makes this an empty string, so the unset buffer is not read.
    return std::string(text, plotWriteUtcTimeStamp(mjd, text));
}

// Sets mjd only on success. The fraction and the final Z are optional, and blanks around the stamp
// are ignored.
bool plotParseUtcTimeStamp(std::string_view text, double& mjd)
{
    using namespace std::chrono;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::size_t at = 0;
    int y, mo, d, h, mi, s;
    if (!ReadDigits(text, at, 4, y) || !Expect(text, at, '-') || !ReadDigits(text, at, 2, mo)
        || !Expect(text, at, '-') || !ReadDigits(text, at, 2, d))
        return false;
    if (!Expect(text, at, ' ') && !Expect(text, at, 'T'))
        return false;
    if (!ReadDigits(text, at, 2, h) || !Expect(text, at, ':') || !ReadDigits(text, at, 2, mi)
        || !Expect(text, at, ':') || !ReadDigits(text, at, 2, s))
        return false;
    int fraction = 0;
    if (Expect(text, at, '.')) {
        // Digits of a fraction of a second: the first three are the milliseconds.
        int digits = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            // Further digits are read but cut off, not rounded: .1239 gives 123, while .5 is
            // padded below to 500.
            if (digits < 3)
                fraction = fraction * 10 + (text[at] - '0');
            ++digits;
            ++at;
        }
        if (digits == 0)
            return false;
        for (; digits < 3; ++digits)
            fraction *= 10;
    }
    Expect(text, at, 'Z');
    if (at != text.size())
        return false;
    const year_month_day date{year(y), month(unsigned(mo)), day(unsigned(d))};
    // The digit count alone lets through 30 February or hour 24; a leap second of 60 is refused as
    // well.
    if (!date.ok() || h > 23 || mi > 59 || s > 59)
        return false;
    const std::int64_t dayCount = sys_days(date).time_since_epoch().count();
    const std::int64_t milliseconds = dayCount * millisecondsPerDay + ((h * 60 + mi) * 60 + s) * 1000 + fraction;
    mjd = plotMjdFromUnixMilliseconds(milliseconds);
    return true;
}

wxString FormatCursorTime(double mjd, int digits)
{
    const wxDateTime instant = MjdToDateTime(mjd, false);
    if (!instant.IsValid())
        return wxString();
    wxString text = instant.Format("%X");
    if (digits <= 0)
        return text;
    const int milliseconds = instant.GetMillisecond();
    text += plotDecimalSeparator();
    // Digits are cut, not rounded, because the seconds are already in the text and could not take
    // a carry: 987 ms shows as 9, 98 or 987. More than three digits are treated as three.
    if (digits == 1)
        text += wxString::Format("%i", milliseconds / 100);
    else if (digits == 2)
        text += wxString::Format("%02i", milliseconds / 10);
    else
        text += wxString::Format("%03i", milliseconds);
    return text;
}
