// SPDX-License-Identifier: GPL-3.0-or-later
// UTC times in ISO 8601.
#include <gtest/gtest.h>

#include <optional>

#include "live/iso_time.h"

namespace moontrack {
namespace {

struct TimeCase {
  const char* text;
  std::optional<double> want;  // Unix seconds
};

TEST(IsoTime, reads_dates_times_fractions_and_offsets_and_refuses_the_rest) {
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
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.want);
    }
  }
}

TEST(IsoTime, writes_seconds_or_minutes_rounded) {
  EXPECT_EQ(format_iso_time(1741987800.0), "2025-03-14T21:30:00Z");
  EXPECT_EQ(format_iso_time(1741987799.6), "2025-03-14T21:30:00Z");
  EXPECT_EQ(format_iso_time(1741987829.0, true), "2025-03-14T21:30Z");
  EXPECT_EQ(format_iso_time(1741987830.0, true), "2025-03-14T21:31Z");
  EXPECT_EQ(format_iso_time(-615513601.0), "1950-06-30T23:59:59Z");
  EXPECT_EQ(format_iso_time(86399.7), "1970-01-02T00:00:00Z");
  EXPECT_EQ(format_clock(1741987845.0), "21:30:45");
}

}  // namespace
}  // namespace moontrack
