#pragma once

// Day and month names in dates that other programs read (log lines, mail
// headers): always the English abbreviations, whatever the process locale.
// Indexed like std::tm's tm_wday (Sunday first) and tm_mon.
inline constexpr const char* kEnglishDayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
inline constexpr const char* kEnglishMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
