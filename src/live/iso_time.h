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
// "-hh:mm" (the time is then converted to UTC). Returns Unix seconds (UTC,
// 86400 to a day), or nothing when the text is not such a time or its year
// lies outside first_year..last_year.
std::optional<double> parse_iso_time(std::string_view text);

// Given: Unix seconds. Returns "YYYY-MM-DDThh:mm:ssZ" (rounded to the
// second), or with `minutes_only` "YYYY-MM-DDThh:mmZ" (rounded to the minute).
std::string format_iso_time(double unix_seconds, bool minutes_only = false);

// The clock time alone, "hh:mm:ss" or "hh:mm".
std::string format_clock(double unix_seconds, bool minutes_only = false);

// Days from 1970-01-01 of a proleptic Gregorian date.
long long days_from_civil(int year, int month, int day);

}  // namespace moontrack
