// SPDX-License-Identifier: GPL-3.0-or-later
// The clock: --at runs on from the given time; updates fall on multiples of
// the interval.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace moontrack
