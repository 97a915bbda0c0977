// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart/chart_text.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace moontrack::chart {
namespace {

// The days since 1970-01-01 of the second, rounded down.
long long day_number(double unix_seconds) {
  // Rounding down matters before 1970: second -1 belongs to day -1, where a plain cast would give
  // day 0.
  return static_cast<long long>(std::floor(unix_seconds / 86400.0));
}

}  // namespace

CivilDate civil_date(double unix_seconds) {
  // Days to year, month and day through 400-year eras that start on 1 March,
  // so that the leap day falls at the end of each counted year.
  const long long z = day_number(unix_seconds) + 719468;
  // Integer division cuts towards zero, so negative days are shifted first: z = -1 gives era -1,
  // not 0.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months are counted from March as 0. For 1970-01-01, yoe is 369 and doy 306, so mp is 1532 /
  // 153 = 10, which gives day 1 of month 1.
  const long long mp = (5 * doy + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  date.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the year counted from the March before, so they need one more: 369
  // + 1600 + 1 = 1970.
  date.year = static_cast<int>(yoe + era * 400 + (date.month <= 2 ? 1 : 0));
  const long long days = day_number(unix_seconds);
  // The + 7 lifts a negative remainder: day -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
  date.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  return date;
}

std::string weekday_name(int weekday) {
  static constexpr std::array<const char*, 7> names = {"Sun", "Mon", "Tue", "Wed",
                                                       "Thu", "Fri", "Sat"};
  return names[static_cast<std::size_t>(((weekday % 7) + 7) % 7)];
}

std::string month_and_year(const CivilDate& date) {
  static constexpr std::array<const char*, 12> names = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  // The month must be 1 to 12, as civil_date gives it; it is not checked here.
  return std::string(names[static_cast<std::size_t>(date.month - 1)]) + " " +
         std::to_string(date.year);
}

std::string date_and_minute(double unix_seconds) {
  const CivilDate date = civil_date(unix_seconds);
  const double second_of_day = unix_seconds - 86400.0 * static_cast<double>(day_number(unix_seconds));
  // Seconds are dropped, not rounded, so 23:59:59 stays 23:59 and cannot become 24:00.
  const int minute = static_cast<int>(std::floor(second_of_day / 60.0));
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", date.year, date.month, date.day,
                minute / 60, minute % 60);
  return text;
}

std::string position_text(double lat_deg, double lon_deg) {
  char text[48];
  // The letter carries the sign: -33.5 and 151.25 are written 33.50 S and 151.25 E, each with its
  // degree sign, and zero counts as N or E.
  std::snprintf(text, sizeof text, "%.2f\u00b0%c %.2f\u00b0%c", std::fabs(lat_deg),
                lat_deg < 0 ? 'S' : 'N', std::fabs(lon_deg), lon_deg < 0 ? 'W' : 'E');
  return text;
}

}  // namespace moontrack::chart
