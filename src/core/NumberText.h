#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Number texts of files and protocols. They never depend on the process
// locale: a user with a decimal comma must still write and read "0.5".

// A double as C's "%g" (precision -1: six significant digits) or in
// fixed-point form with `precision` decimals (0 or more). Any other precision
// is a caller's error and gives an empty text.
std::string FormatDouble(double value, int precision = -1);

// The longest leading base-10 integer of `text`, after white space and an
// optional sign, as C's strtoll reads it. False, and `value` untouched, when no
// digit was read or the number does not fit 64 bits; characters after the
// number are ignored.
bool ParseLeadingInteger(std::string_view text, std::int64_t& value);

// The longest leading decimal number of `text` (with exponent, "inf" and
// "nan") after white space and an optional sign, with "." as the only decimal
// point. False, and `value` untouched, when nothing was read or the number is
// out of the range of a double.
bool ParseLeadingDouble(std::string_view text, double& value);
