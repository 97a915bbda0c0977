// SPDX-License-Identifier: GPL-3.0-or-later
// The chart's dates: the calendar across leap days, centuries and before
// 1970, and the words of the title.
#include <gtest/gtest.h>

#include "chart/chart_text.h"

namespace moontrack::chart {
namespace {

// Checks the chart's text helpers against fixed moments given in seconds since 1970. One table
// runs civil_date and weekday_name together; the second test compares finished strings for times
// and positions.
struct DateCase {
  double unix_seconds;
  int year, month, day;
  const char* weekday;
};

TEST(ChartText, gives_the_utc_date_and_weekday_across_leap_days_and_centuries) {
  // Negative and fractional times catch rounding toward zero: -1.0 is the last second of 1969, so
  // it must fall on 31 December, and 86399.9 seconds into a day is still that day.
  const DateCase cases[] = {
      {0.0, 1970, 1, 1, "Thu"},
      {-1.0, 1969, 12, 31, "Wed"},
      {-86400.0, 1969, 12, 31, "Wed"},
      {951782400.0, 2000, 2, 29, "Tue"},
      {951782400.0 + 86399.9, 2000, 2, 29, "Tue"},
      {1735603200.0, 2024, 12, 31, "Tue"},
      {1797811200.0 + 6 * 3600.0, 2026, 12, 21, "Mon"},
      {4107542400.0, 2100, 3, 1, "Mon"},       // 2100 has no 29 February
      {4107542400.0 - 1.0, 2100, 2, 28, "Sun"},
      {-2203891200.0, 1900, 3, 1, "Thu"},
  };
  for (const DateCase& c : cases) {
    const CivilDate date = civil_date(c.unix_seconds);
    EXPECT_EQ(date.year, c.year) << c.unix_seconds;
    EXPECT_EQ(date.month, c.month) << c.unix_seconds;
    EXPECT_EQ(date.day, c.day) << c.unix_seconds;
    EXPECT_EQ(weekday_name(date.weekday), c.weekday) << c.unix_seconds;
  }
}

TEST(ChartText, writes_the_span_and_the_position_as_the_title_shows_them) {
  // Seconds are cut off, not rounded: 06:00:59.9 stays 06:00.
  EXPECT_EQ(date_and_minute(1797811200.0 + 6 * 3600.0 + 59.9), "2026-12-21 06:00");
  EXPECT_EQ(date_and_minute(1797811200.0 - 1.0), "2026-12-20 23:59");
  EXPECT_EQ(month_and_year(civil_date(1797811200.0)), "December 2026");
  EXPECT_EQ(month_and_year(civil_date(0.0)), "January 1970");
  // The sign becomes a letter, so -18.42 reads 18.42 W, and 4.9 is padded to two decimals.
  EXPECT_EQ(position_text(52.3712, 4.9), "52.37\u00b0N 4.90\u00b0E");
  EXPECT_EQ(position_text(-33.9, -18.42), "33.90\u00b0S 18.42\u00b0W");
}

}  // namespace
}  // namespace moontrack::chart
