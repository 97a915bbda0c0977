// SPDX-License-Identifier: GPL-3.0-or-later
// The words and figures the chart shows: dates from seconds since 1970 in
// the proleptic Gregorian calendar (UTC, 86400 s a day, as the plan counts),
// worked out here rather than through the C library's time zone machinery.
#pragma once

#include <string>

namespace moontrack::chart {

struct CivilDate {
  int year = 1970;
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int weekday = 4;  // 0 Sunday .. 6 Saturday
};

// Given: seconds since 1970-01-01 00:00 UTC. Returns: the UTC date.
CivilDate civil_date(double unix_seconds);

// "Mon", "Tue", ... for a weekday 0..6 (0 Sunday).
std::string weekday_name(int weekday);
// "December 2026".
std::string month_and_year(const CivilDate& date);
// "2026-12-21 18:10" (UTC, to the minute, rounded down).
std::string date_and_minute(double unix_seconds);
// "52.37°N 4.90°E": a position for the title.
std::string position_text(double lat_deg, double lon_deg);

}  // namespace moontrack::chart
