// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "calendar/advance_date.h"
#include "calendar/day_number.h"
#include "lunar/worked_value_checks.h"
#include "numeric/program_lines.h"

namespace moontrack {
namespace {

using checks::expect_failure;

// Steps float dates with advance_date and compares the outcome with fixed dates, with day_number
// and with expected failures. The helper next works on a copy, so each test still holds the date
// it started from. The long walk ties the two calendar routines together: one step of the date
// must raise the day count by exactly one. Months beyond the length table must fail on the lookup
// line with the right message.
struct FloatDate {
  float month;
  float day;
  float year;
};

bool operator==(const FloatDate& a, const FloatDate& b) {
  return a.month == b.month && a.day == b.day && a.year == b.year;
}

// Found by the test library and by the walk below, so that a mismatch prints as 2/29/1984 and not
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const FloatDate& d) {
  return os << d.month << "/" << d.day << "/" << d.year;
}

// advance_date changes its three arguments in place; taking d by value keeps that from reaching
// the caller.
FloatDate next(FloatDate d) {
  advance_date(d.month, d.day, d.year);
  return d;
}

TEST(AdvanceDate, steps_through_month_ends_and_leap_days) {
  struct Case {
    const char* name;
    FloatDate from;
    FloatDate want;
  };
  // A day already past the month's end goes to the first of the next month, with no carry of the
  // excess: 31 April gives 1 May, not 2 May.
  const Case cases[] = {
      {"ordinary day", {7, 17, 1982}, {7, 18, 1982}},
      {"end of a 30-day month", {4, 30, 1982}, {5, 1, 1982}},
      {"28 February, common year", {2, 28, 1983}, {3, 1, 1983}},
      {"28 February, leap year", {2, 28, 1984}, {2, 29, 1984}},
      {"29 February, leap year", {2, 29, 1984}, {3, 1, 1984}},
      {"1900 counts as leap (no century rule)", {2, 28, 1900}, {2, 29, 1900}},
      {"end of the year", {12, 31, 1999}, {1, 1, 2000}},
      {"31 April as entered", {4, 31, 1982}, {5, 1, 1982}},
      {"month 12.5 rounds to 12", {12.5F, 31, 1999}, {1, 1, 2000}},
  };
  for (const auto& c : cases) EXPECT_EQ(next(c.from), c.want) << c.name;
}

TEST(AdvanceDate, walking_day_by_day_matches_the_day_count_from_1901_to_2099) {
  FloatDate d{1, 1, 1901};
  float previous = day_number(d.month, d.day, d.year);
  int wrong = 0;
  // The last step checked is 31 December 2099 to 1 January 2100, since the year is tested before
  // each step.
  while (d.year < 2100) {
    const FloatDate from = d;
    d = next(d);
    const float got = day_number(d.month, d.day, d.year);
    // Exact comparison works because these counts are halves below 2^24, which a float holds
    // without rounding. Each mismatch is counted, but only the first five are printed.
    if (got != previous + 1.0F && ++wrong <= 5) {
      ADD_FAILURE() << from << " -> " << d << ": day count " << previous << " -> " << got;
    }
    previous = got;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(AdvanceDate, a_month_outside_the_table_fails_on_the_lookup_line) {
  struct Case {
    const char* name;
    float month;
    FailureMessage want;
  };
  // The month is rounded before the lookup, so the limit lies just above 12.5: that value still
  // works as December in the first test, while 12.51 becomes 13 and fails.
  const Case cases[] = {
      {"month 13", 13, FailureMessage::subscript_out_of_range},
      {"month 12.51 rounds to 13", 12.51F, FailureMessage::subscript_out_of_range},
      {"month -0.51 rounds to -1", -0.51F, FailureMessage::subscript_out_of_range},
      {"month 40000", 40000, FailureMessage::overflow},
  };
  for (const auto& c : cases) {
    expect_failure(c.name, [&c] { (void)next({c.month, 1, 1982}); }, c.want,
                   line::month_length_lookup);
  }
}

}  // namespace
}  // namespace moontrack
