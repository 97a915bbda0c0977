// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "calendar/clock_check.h"
#include "calendar/clock_walk.h"
#include "calendar/day_fraction_of.h"
#include "calendar/step_clock.h"

namespace moontrack {
namespace {

// Compares days walked through ClockWalk and a ClockSchedule with days computed directly from the
// clock operations. Rows hold the bit patterns of both floats, so even a difference in the last
// bit fails. The schedule is passed by reference and outlives each walk: a first full walk
// completes it, and later walks with the same step must give identical rows. Other tests change
// the step, exceed the row bound or abandon a walk, and the rows must still be right.
struct Row {
  std::uint32_t hhmm_bits;
  std::uint32_t fraction_bits;
  bool operator==(const Row&) const = default;
};

// The rows of a day with the clock operations themselves, as the sweep
// walked them before it kept a schedule.
std::vector<Row> computed_day(float step_minutes) {
  std::vector<Row> rows;
  float hhmm = 0.0F;
  // Needed beside day_over: after 2400, rounding can leave the overshoot just under one step, so
  // clock_check would ask for another clamp and a second end row.
  bool end_row_done = false;
  for (;;) {
    const ClockCheck check = clock_check(hhmm, step_minutes);
    if (check == ClockCheck::day_over || end_row_done) break;
    if (check == ClockCheck::clamp_to_end) hhmm = end_hhmm;
    rows.push_back({std::bit_cast<std::uint32_t>(hhmm),
                    std::bit_cast<std::uint32_t>(day_fraction_of(hhmm))});
    end_row_done = hhmm == end_hhmm;
    hhmm = step_clock(hhmm, step_minutes);
  }
  return rows;
}

std::vector<Row> walked_day(ClockSchedule& schedule, float step_minutes) {
  std::vector<Row> rows;
  ClockWalk walk(schedule, step_minutes);
  // next_row comes before the row is read, and step after it; the end of the day shows as next_row
  // returning false.
  while (walk.next_row()) {
    rows.push_back({std::bit_cast<std::uint32_t>(walk.hhmm()),
                    std::bit_cast<std::uint32_t>(walk.day_fraction())});
    walk.step();
  }
  return rows;
}

TEST(ClockWalk, a_replayed_day_has_the_rows_of_a_computed_one) {
  // Steps that land on 2400, ones clamped to it, ones whose float overshoot
  // falls a little short of a step, and more than 60 minutes.
  for (const float step : {1.0F, 0.5F, 2.0F, 2.7F, 3.3F, 7.0F, 11.0F, 13.7F, 15.0F, 25.0F, 45.0F,
                           60.0F, 90.0F, 1440.0F, 2000.0F}) {
    const std::vector<Row> want = computed_day(step);
    // A fresh schedule for each step makes the first walk below a recording one; the two after it
    // find the schedule complete.
    ClockSchedule schedule;
    EXPECT_EQ(walked_day(schedule, step), want) << "first day, step " << step;
    EXPECT_TRUE(schedule.complete) << step;
    EXPECT_EQ(walked_day(schedule, step), want) << "replayed day, step " << step;
    EXPECT_EQ(walked_day(schedule, step), want) << "third day, step " << step;
  }
}

TEST(ClockWalk, another_increment_is_walked_afresh) {
  ClockSchedule schedule;
  (void)walked_day(schedule, 15.0F);
  // The schedule still holds the 15-minute day here, so this walk must replace it; the second call
  // then checks the replacement.
  EXPECT_EQ(walked_day(schedule, 7.0F), computed_day(7.0F));
  EXPECT_EQ(walked_day(schedule, 7.0F), computed_day(7.0F));
}

TEST(ClockWalk, a_day_of_more_rows_than_the_bound_is_never_recorded) {
  constexpr float step = 0.25F;  // 5761 rows
  const std::vector<Row> want = computed_day(step);
  // Guards the premise: if max_rows were raised to 5761 or more, this step would no longer
  // exercise the bound.
  ASSERT_GT(want.size(), ClockSchedule::max_rows);
  ClockSchedule schedule;
  EXPECT_EQ(walked_day(schedule, step), want);
  EXPECT_FALSE(schedule.complete);
  EXPECT_TRUE(schedule.rows.empty());
  EXPECT_EQ(walked_day(schedule, step), want);
}

TEST(ClockWalk, a_day_left_unfinished_is_not_replayed) {
  ClockSchedule schedule;
  {
    ClockWalk walk(schedule, 1.0F);
    // Ten of the 1441 rows are taken, and the enclosing block ends the walk before the schedule is
    // examined. The ten must not pass for a whole day.
    for (int i = 0; i < 10 && walk.next_row(); ++i) walk.step();
  }
  EXPECT_FALSE(schedule.complete);
  EXPECT_EQ(walked_day(schedule, 1.0F), computed_day(1.0F));
  EXPECT_TRUE(schedule.complete);
}

}  // namespace
}  // namespace moontrack
