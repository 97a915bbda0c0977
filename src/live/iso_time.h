// SPDX-License-Identifier: GPL-3.0-or-later
// UTC times in ISO 8601, read and written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace moontrack {

// The years a time may name.
inline constexpr int first_year = 1900;
inline constexpr int last_year = 2100;

// Given: "YYYY-MM-DD", optionally followed by "T" (or a blank) and "hh:mm",
// "hh:mm:ss" or "hh:mm:ss.fff", and optionally "Z" or an offset "+hh:mm" /
// "-hh:mm" (the time is then converted to UTC); `in_leap_second`, where the
// caller takes a leap second. Returns Unix seconds (UTC, 86400 to a day),
// or nothing when the text is not such a time or its year lies outside
// first_year..last_year.
// Notes:
//  1. A second of 60 (23:59:60 UTC, or the same instant with an offset) is
//     a time only on a day that ends in a leap second, and only when
//     `in_leap_second` is given: it is then set, and the count returned is
//     that of 23:59:59 of the same fraction (POSIX has none of its own for
//     the leap second). Otherwise it is set false.
std::optional<double> parse_iso_time(std::string_view text, bool* in_leap_second = nullptr);

// Given: Unix seconds; `in_leap_second` as parse_iso_time sets it. Returns
// "YYYY-MM-DDThh:mm:ssZ" (rounded to the second), or with `minutes_only`
// "YYYY-MM-DDThh:mmZ" (rounded to the minute); in a leap second
// "...T23:59:60Z" (rounded down, so it never reads as the day after).
std::string format_iso_time(double unix_seconds, bool minutes_only = false,
                            bool in_leap_second = false);

// The clock time alone, "hh:mm:ss" or "hh:mm" ("23:59:60" in a leap second).
std::string format_clock(double unix_seconds, bool minutes_only = false,
                         bool in_leap_second = false);

// Days from 1970-01-01 of a proleptic Gregorian date.
long long days_from_civil(int year, int month, int day);

}  // namespace moontrack
