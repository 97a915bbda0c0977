// SPDX-License-Identifier: GPL-3.0-or-later
// UTC times in ISO 8601.
#include <gtest/gtest.h>

#include <optional>

#include "live/iso_time.h"

namespace moontrack {
namespace {

// Puts texts through the parser and instants through the formatters, and compares the results with
// Unix seconds and texts written out by hand. In the tables each text stands beside the seconds it
// must give, or beside nullopt where the parser must refuse it. The later tests cover 23:59:60,
// which shares its Unix seconds with 23:59:59: a separate flag tells the two apart, filled by the
// parser and handed to the formatters.
struct TimeCase {
  const char* text;
  std::optional<double> want;  // Unix seconds
};

TEST(IsoTime, reads_dates_times_fractions_and_offsets_and_refuses_the_rest) {
  // The rows for 21:30 on 2025-03-14 name one instant in several forms: without a zone the time is
  // UTC, and an offset is taken off, so 23:30+02:00 and 16:30-0500 both give 1741987800. Years run
  // from 1900 through 2100. 2000-02-29 exists and 1900-02-29 does not, as a century is a leap year
  // only when 400 divides it.
  const TimeCase cases[] = {
      {"1970-01-01T00:00:00Z", 0.0},
      {"1970-01-01", 0.0},
      {"2025-03-14T21:30:00Z", 1741987800.0},
      {"2025-03-14T21:30Z", 1741987800.0},
      {"2025-03-14 21:30:00", 1741987800.0},
      {"2025-03-14T21:30:00.25Z", 1741987800.25},
      {"2025-03-14T23:30:00+02:00", 1741987800.0},
      {"2025-03-14T16:30:00-0500", 1741987800.0},
      {"2000-02-29T12:00:00Z", 951825600.0},
      {"1900-01-01T00:00:00Z", -2208988800.0},
      {"1950-06-30T23:59:59Z", -615513601.0},
      {"2100-12-31T23:59:59Z", 4133980799.0},
      // Refused.
      {"", std::nullopt},
      {"2025-3-14", std::nullopt},
      {"2025-03-14T21", std::nullopt},
      {"2025-03-14T21:30:00ZZ", std::nullopt},
      {"2025-13-01", std::nullopt},
      {"2025-02-29", std::nullopt},
      {"1900-02-29", std::nullopt},
      {"2025-04-31", std::nullopt},
      {"2025-03-14T24:00:00Z", std::nullopt},
      {"2025-03-14T21:60:00Z", std::nullopt},
      {"2025-03-14T21:30:60Z", std::nullopt},
      {"2025-03-14T21:30:00.Z", std::nullopt},
      {"1899-12-31T23:59:59Z", std::nullopt},
      {"2101-01-01", std::nullopt},
      {"14/03/2025", std::nullopt},
      {"now", std::nullopt},
      {"2025-03-14T21:30:00+15:00", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = parse_iso_time(c.text);
    // A mismatch ends the test here, so neither optional is dereferenced while empty.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.want);
    }
  }
}

TEST(IsoTime, writes_seconds_or_minutes_rounded) {
  EXPECT_EQ(format_iso_time(1741987800.0), "2025-03-14T21:30:00Z");
  EXPECT_EQ(format_iso_time(1741987799.6), "2025-03-14T21:30:00Z");
  // With true the minute is the unit rounded to: 21:30:29 goes down to 21:30 and 21:30:30 goes up
  // to 21:31.
  EXPECT_EQ(format_iso_time(1741987829.0, true), "2025-03-14T21:30Z");
  EXPECT_EQ(format_iso_time(1741987830.0, true), "2025-03-14T21:31Z");
  EXPECT_EQ(format_iso_time(-615513601.0), "1950-06-30T23:59:59Z");
  // The carry from rounding reaches the date: 86399.7 becomes 86400, the first second of 2
  // January.
  EXPECT_EQ(format_iso_time(86399.7), "1970-01-02T00:00:00Z");
  EXPECT_EQ(format_clock(1741987845.0), "21:30:45");
}

// 23:59:60 is a time on the days that end in a leap second, by ERFA's
// table, given as UTC or with an offset; it counts as 23:59:59 with the
// leap flag set. On any other day, or where the caller takes no leap
// second, it is refused.
TEST(IsoTime, reads_23_59_60_on_the_days_that_end_in_a_leap_second_only) {
  struct LeapCase {
    const char* text;
    std::optional<double> want;  // Unix seconds of 23:59:59 of the same fraction
  };
  // The UTC date decides, not the written one: 00:59:60+01:00 on 1 January is 23:59:60 UTC on 31
  // December, while 00:59:60Z on that day is refused.
  const LeapCase cases[] = {
      {"2016-12-31T23:59:60Z", 1483228799.0},
      {"2016-12-31T23:59:60.25Z", 1483228799.25},
      {"2017-01-01T00:59:60+01:00", 1483228799.0},
      {"2016-12-31T18:59:60-05:00", 1483228799.0},
      {"1972-06-30T23:59:60Z", 78796799.0},
      {"2012-06-30T23:59:60Z", 1341100799.0},
      {"2015-12-31T23:59:60Z", std::nullopt},
      {"2016-12-30T23:59:60Z", std::nullopt},
      {"2016-12-31T23:58:60Z", std::nullopt},
      {"2016-12-31T22:59:60Z", std::nullopt},
      {"2017-01-01T00:59:60Z", std::nullopt},
      {"1971-12-31T23:59:60Z", std::nullopt},
      {"2016-12-31T23:59:61Z", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    bool leap = false;
    const auto got = parse_iso_time(c.text, &leap);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.want);
      EXPECT_TRUE(leap);
      EXPECT_FALSE(parse_iso_time(c.text).has_value()) << "taken where no leap second is";
    }
  }
  // Starts as true to show that the parser clears the flag for an ordinary second, not merely
  // leaves it alone.
  bool leap = true;
  ASSERT_TRUE(parse_iso_time("2016-12-31T23:59:59Z", &leap).has_value());
  EXPECT_FALSE(leap);
}

TEST(IsoTime, writes_a_leap_second_as_23_59_60_never_as_the_next_day) {
  EXPECT_EQ(format_iso_time(1483228799.0, false, true), "2016-12-31T23:59:60Z");
  // In a leap second the fraction is dropped: rounding 1483228799.7 up would give midnight of 1
  // January.
  EXPECT_EQ(format_iso_time(1483228799.7, false, true), "2016-12-31T23:59:60Z");
  EXPECT_EQ(format_clock(1483228799.0, false, true), "23:59:60");
  EXPECT_EQ(format_iso_time(1483228799.0, true, true), "2016-12-31T23:59Z");
  EXPECT_EQ(format_iso_time(1483228799.0), "2016-12-31T23:59:59Z");
}

}  // namespace
}  // namespace moontrack
