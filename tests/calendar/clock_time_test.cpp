// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/clock_check.h"
#include "calendar/day_fraction_of.h"
#include "calendar/minutes_of.h"
#include "calendar/step_clock.h"
#include "lunar/worked_value_checks.h"

namespace moontrack {
namespace {

using checks::expect_exact;

// Checks the conversions from hhmm clock times to day fractions and minutes, then the stepping of
// a whole day's rows. A day is walked by alternating clock_check and step_clock, and the rows are
// compared with a list built from plain integer minutes. The final test looks at single steps
// around 2400, where the walk must go on, clamp or stop.
TEST(ClockTime, day_fractions_of_clock_times) {
  struct Case {
    float hhmm;
    float want;
  };
  // The wanted values are minutes over 1440: 1230 is 12 * 60 + 30 = 750 minutes, and 750 / 1440 =
  // 0.5208333.
  const Case cases[] = {{0, 0.0F}, {600, 0.25F}, {1230, 0.5208333F}, {1500, 0.625F},
                        {1600, 0.6666667F}, {2400, 1.0F}};
  for (const auto& c : cases) {
    expect_exact("hhmm " + std::to_string(static_cast<int>(c.hhmm)), day_fraction_of(c.hhmm),
                 c.want);
  }
}

TEST(ClockTime, minutes_carry_the_hours_even_past_2400) {
  struct Case {
    float hhmm;
    float want;
  };
  // The last two digits are minutes and the rest are hours, with no wrap at midnight: 2402 is 24 *
  // 60 + 2 = 1442. The day-end test needs this to see how far a step has overshot.
  const Case cases[] = {{0, 0}, {59, 59}, {130, 90}, {2400, 1440}, {2402, 1442}, {2410, 1450}};
  for (const auto& c : cases) {
    expect_exact("hhmm " + std::to_string(static_cast<int>(c.hhmm)), minutes_of(c.hhmm), c.want);
  }
}

// The clock times of one day's rows as the day sweep walks them.
std::vector<float> rows_of_a_day(float step_minutes) {
  std::vector<float> rows;
  float hhmm = 0;
  // The bound turns a walk that never reaches day_over into a test failure instead of a hang. The
  // smallest step used here, 1 minute, needs 1441 rows.
  for (int guard = 0; guard < 10000; ++guard) {
    const ClockCheck check = clock_check(hhmm, step_minutes);
    if (check == ClockCheck::day_over) return rows;
    // Clamping must come before the row is stored and before the next step. With step 7, 2355 goes
    // to 2402, is stored as 2400, then steps to 2407, which ends the day.
    if (check == ClockCheck::clamp_to_end) hhmm = end_hhmm;
    rows.push_back(hhmm);
    hhmm = step_clock(hhmm, step_minutes);
  }
  ADD_FAILURE() << "step " << step_minutes << ": the day never ended";
  return rows;
}

// Every multiple of the step below 1440 minutes, then 2400.
std::vector<float> expected_rows(int step_minutes) {
  std::vector<float> rows;
  // Stopping short of 1440 keeps 2400 from appearing twice when the step divides the day. As an
  // example of the conversion, m = 90 gives 1 * 100 + 30 = 130.
  for (int m = 0; m < 1440; m += step_minutes) {
    rows.push_back(static_cast<float>(m / 60 * 100 + m % 60));
  }
  rows.push_back(2400);
  return rows;
}

TEST(ClockTime, every_day_ends_with_one_row_at_2400) {
  // 7, 25 and 50 do not divide 1440, so their last row is clamped; the other steps land on 2400
  // exactly.
  for (const int step : {1, 7, 10, 15, 25, 50, 60, 90}) {
    EXPECT_EQ(rows_of_a_day(static_cast<float>(step)), expected_rows(step)) << "step " << step;
  }
}

TEST(ClockTime, worked_clock_sequences) {
  const std::vector<float> step15 = rows_of_a_day(15);
  EXPECT_EQ(std::vector<float>(step15.begin(), step15.begin() + 6),
            (std::vector<float>{0, 15, 30, 45, 100, 115}));
  EXPECT_EQ(std::vector<float>(step15.end() - 2, step15.end()), (std::vector<float>{2345, 2400}));

  const std::vector<float> step50 = rows_of_a_day(50);
  EXPECT_EQ(std::vector<float>(step50.begin(), step50.begin() + 5),
            (std::vector<float>{0, 50, 140, 230, 320}));

  // 205 * 7 = 1435 minutes is 2355, the last multiple inside the day; the final gap is therefore 5
  // minutes, not 7.
  const std::vector<float> step7 = rows_of_a_day(7);
  EXPECT_EQ(std::vector<float>(step7.end() - 4, step7.end()),
            (std::vector<float>{2341, 2348, 2355, 2400}));
  const std::vector<float> step25 = rows_of_a_day(25);
  EXPECT_EQ(std::vector<float>(step25.end() - 3, step25.end()),
            (std::vector<float>{2320, 2345, 2400}));
}

TEST(ClockTime, the_day_end_test_clamps_only_an_overshoot_of_less_than_one_step) {
  struct Case {
    const char* name;
    float hhmm;
    float step;
    float want_next;  // step_clock from the previous row, where one is given
    ClockCheck want;
  };
  // An overshoot equal to the step already counts as over: after a row at 2400 the next time is
  // one full step beyond, and clamping it would repeat the end row without end.
  const Case cases[] = {
      {"2355 + 7 = 2402, 2 beyond", 2355, 7, 2402, ClockCheck::clamp_to_end},
      {"2400 + 7 = 2407, a whole step beyond", 2400, 7, 2407, ClockCheck::day_over},
      {"2345 + 25 = 2410, 10 beyond", 2345, 25, 2410, ClockCheck::clamp_to_end},
      {"2400 + 25 = 2425", 2400, 25, 2425, ClockCheck::day_over},
      {"2345 + 15 lands on 2400", 2345, 15, 2400, ClockCheck::in_day},
      {"2400 + 15 = 2415", 2400, 15, 2415, ClockCheck::day_over},
  };
  for (const auto& c : cases) {
    const float next = step_clock(c.hhmm, c.step);
    expect_exact(c.name, next, c.want_next);
    EXPECT_EQ(clock_check(next, c.step), c.want) << c.name;
  }
}

}  // namespace
}  // namespace moontrack
