// SPDX-License-Identifier: GPL-3.0-or-later
// The clock: --at runs on from the given time; updates fall on multiples of
// the interval.
#include <gtest/gtest.h>

#include <cmath>

#include "live/live_clock.h"

namespace moontrack {
namespace {

TEST(LiveClock, a_given_start_runs_on_from_there_and_the_real_clock_is_now) {
  const LiveClock at = start_clock(1741987800.0);
  const double t = clock_now(at);
  EXPECT_GE(t, 1741987800.0);
  EXPECT_LT(t, 1741987801.0);
  EXPECT_GT(real_seconds_until(at, 1741987802.0), 1.0);
  EXPECT_EQ(real_seconds_until(at, 1741987000.0), 0.0);
  const LiveClock real = start_clock(std::nullopt);
  EXPECT_GT(clock_now(real), 1.7e9);  // after 2023
}

TEST(LiveClock, the_next_update_is_the_next_multiple_of_the_interval) {
  struct Case {
    double previous, every, want;
  };
  const Case cases[] = {
      {1741987800.0, 1.0, 1741987801.0},  // on a whole second: the next one
      {1741987800.4, 1.0, 1741987801.0},  // a real start between seconds
      {1741987800.0, 60.0, 1741987860.0},
      {1741987830.0, 60.0, 1741987860.0},
      {10.0, 0.1, 10.1},                  // no step lost to rounding
      {10.05, 0.1, 10.1},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(next_update(c.previous, c.every), c.want, 1e-6) << c.previous << " " << c.every;
  }
}

// The first update is at the instant its line prints: --at itself on a
// whole second, whatever the speed and however long the start took; the
// next whole second after a start between seconds (a fractional --at, the
// real clock); a leap second only when the clock starts on it.
TEST(LiveClock, the_first_update_is_on_the_whole_second_its_line_prints) {
  struct Case {
    double at;
    double speed;
    bool leap;
    double want;
    bool want_leap;
  };
  const Case cases[] = {
      {1741987800.0, 1.0, false, 1741987800.0, false},
      {1741987800.0, 100000.0, false, 1741987800.0, false},
      {1741987800.25, 1.0, false, 1741987801.0, false},
      {1483228799.0, 60.0, true, 1483228799.0, true},
      {1483228799.5, 1.0, true, 1483228800.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at << " at speed " << c.speed);
    const LiveClock clock = start_clock(c.at, c.speed, c.leap);
    const FirstUpdate first = first_update(clock);
    EXPECT_EQ(first.at, c.want);
    EXPECT_EQ(first.in_leap_second, c.want_leap);
    EXPECT_EQ(next_update(first.at, 1.0), c.want + 1.0);
  }
  const FirstUpdate real = first_update(start_clock(std::nullopt));
  EXPECT_EQ(real.at, std::floor(real.at));
  EXPECT_FALSE(real.in_leap_second);
}

}  // namespace
}  // namespace moontrack
