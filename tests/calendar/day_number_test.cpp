// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "calendar/day_number.h"
#include "lunar/worked_value_checks.h"
#include "numeric/program_lines.h"

namespace moontrack {
namespace {

using checks::expect_exact;
using checks::expect_failure;

// Checks day_number against worked dates and against an independent integer calendar, day by day
// over more than three centuries. The reference works in doubled days, so the half day at 0h stays
// a whole number. Each range of dates has a known offset from the Gregorian count, and within a
// range both the value and the step of one day are checked. Absurd years must overflow on the line
// belonging to their part of the year.
struct Date {
  int year;
  int month;
  int day;
};

std::string text(const Date& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
}

bool is_gregorian_leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table directly.
int gregorian_month_days(int y, int m) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_gregorian_leap(y) ? 29 : days[m - 1];
}

Date next_gregorian(Date d) {
  if (d.day < gregorian_month_days(d.year, d.month)) return {d.year, d.month, d.day + 1};
  if (d.month < 12) return {d.year, d.month + 1, 1};
  return {d.year + 1, 1, 1};
}

// Julian Date at 0h UT minus 2415020, from the days since 1970-01-01 of the
// proleptic Gregorian calendar (integer civil-to-days conversion).
long long gregorian_days_at_0h_times_2(const Date& d) {
  // Years are counted from March, which puts the leap day at the very end; January and February
  // belong to the year before.
  const long long y = d.month <= 2 ? d.year - 1 : d.year;
  const long long era = y / 400;
  const long long yoe = y - era * 400;
  const long long mp = (d.month + 9) % 12;
  // March is month 0. The fraction gives the days before a month: April, mp = 1, has 155 / 5 = 31.
  const long long doy = (153 * mp + 2) / 5 + d.day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y = 1969 gives era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
  // 719468 = 0. An era is 400 years, or 146097 days.
  const long long days_since_1970 = era * 146097 + doe - 719468;
  return 2 * days_since_1970 + 2 * 25567 + 1;  // days + 25567.5, doubled
}

float days_at_0h(const Date& d) {
  // day_number takes month, day, year, while Date lists the year first.
  return day_number(static_cast<float>(d.month), static_cast<float>(d.day),
                    static_cast<float>(d.year));
}

TEST(DayNumber, worked_dates) {
  struct Case {
    Date date;
    float want;
  };
  const Case cases[] = {
      {{1982, 7, 4}, 30134.5F},   {{1982, 7, 17}, 30147.5F}, {{1901, 1, 1}, 365.5F},
      {{1900, 3, 1}, 59.5F},      {{2000, 1, 1}, 36524.5F},  {{2000, 2, 29}, 36583.5F},
      {{2000, 3, 1}, 36584.5F},
      // One day below the Gregorian 0.5: the 1900 correction already applies.
      {{1900, 1, 1}, -0.5F},
  };
  for (const auto& c : cases) expect_exact(text(c.date), days_at_0h(c.date), c.want);
}

TEST(DayNumber, a_day_past_the_month_end_continues_the_count) {
  EXPECT_EQ(day_number(4, 31, 1982), day_number(5, 1, 1982));
  EXPECT_EQ(day_number(2, 30, 1983), day_number(3, 2, 1983));
  EXPECT_EQ(day_number(9, 31, 1983), day_number(10, 1, 1983));
}

TEST(DayNumber, accuracy_against_the_gregorian_calendar_for_every_date) {
  struct Range {
    Date first;
    Date last;
    int want_offset;  // days_at_0h minus the Gregorian value
  };
  // The count gives 1896-02-29 and 1896-03-01 the same number, then skips one at the end of
  // February in 1900 and in 2100. The ranges break at these points, so the offset is constant
  // inside each.
  const Range ranges[] = {
      {{1853, 1, 1}, {1896, 2, 29}, 0},
      {{1896, 3, 1}, {1900, 2, 28}, -1},
      {{1900, 3, 1}, {2100, 2, 28}, 0},
      {{2100, 3, 1}, {2199, 12, 31}, 1},
  };
  for (const auto& r : ranges) {
    int wrong = 0;
    // Seeded one day below the first value so the continuity check passes there; jumps between
    // ranges are left to the offsets.
    float previous = days_at_0h(r.first) - 1.0F;
    for (Date d = r.first;; d = next_gregorian(d)) {
      const float got = days_at_0h(d);
      // The offset is in days and the reference in half days, hence the factor 2.
      const long long want2 = gregorian_days_at_0h_times_2(d) + 2LL * r.want_offset;
      if (static_cast<long long>(got * 2.0F) != want2 || got != previous + 1.0F) {
        if (++wrong <= 5) {
          ADD_FAILURE() << text(d) << ": want " << static_cast<double>(want2) / 2 << " (after "
                        << previous << "), got " << got;
        }
      }
      previous = got;
      // Tested after the comparison, so the last date of the range is checked too.
      if (d.year == r.last.year && d.month == r.last.month && d.day == r.last.day) break;
    }
    EXPECT_EQ(wrong, 0) << text(r.first) << " to " << text(r.last);
  }
}

TEST(DayNumber, an_absurd_year_overflows_on_the_line_of_its_branch) {
  // 1e37 years of about 365 days come to some 3.65e39, beyond the largest float of about 3.4e38.
  // January and July are computed on different lines, so each needs its own case.
  expect_failure("January of 1E37", [] { (void)day_number(1, 1, 1e37F); },
                 FailureMessage::overflow, line::day_number_early);
  expect_failure("July of 1E37", [] { (void)day_number(7, 4, 1e37F); }, FailureMessage::overflow,
                 line::day_number_late);
  expect_failure("July of -1E37", [] { (void)day_number(7, 4, -1e37F); },
                 FailureMessage::overflow, line::day_number_late);
}

}  // namespace
}  // namespace moontrack
