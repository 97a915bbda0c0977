// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "lunar/angle_constants.h"
#include "lunar/resolve_quadrant.h"
#include "lunar/round_tenth_deg.h"
#include "lunar/turns_to_rad.h"
#include "lunar/worked_value_checks.h"

namespace moontrack {
namespace {

using checks::expect_exact;

// Radians go in and degrees to one decimal come out: 0.5 rad is 28.648 degrees and gives 28.6. The
// two small negatives bracket -0.05 degrees, where the result changes from 0.0 to -0.1.
TEST(AngleConventions, round_tenth_deg_rounds_half_tenths_upward_without_negative_zero) {
  struct Case {
    const char* name;
    float x;
    float want;
  };
  const Case cases[] = {
      {"one radian", 1.0F, 57.3F},
      {"half radian", 0.5F, 28.6F},
      {"half turn", full_turn / 2, 180.0F},
      {"full turn (360.0000013 deg)", full_turn, 360.0F},
      {"-0.046 deg rounds to zero", -0.0008F, 0.0F},
      {"-0.052 deg rounds down", -0.0009F, -0.1F},
      {"zero", 0.0F, 0.0F},
      {"negative zero", -0.0F, 0.0F},
      {"-1 radian", -1.0F, -57.3F},
  };
  for (const auto& c : cases) {
    const float got = round_tenth_deg(c.x);
    expect_exact(c.name, got, c.want);
    // Negative zero equals zero in a float comparison, so the sign bit is read too; a result such
    // as -0.1 passes because it is not zero.
    EXPECT_FALSE(std::signbit(got) && got == 0.0F) << c.name << ": negative zero";
  }
}

TEST(AngleConventions, turns_to_rad_takes_the_fraction_from_the_floor) {
  struct Case {
    const char* name;
    float turns;
    float want;
  };
  // The floor of -0.25 is -1, which leaves 0.75 turn, the same angle as 1103.75 turns.
  const Case cases[] = {
      {"zero", 0.0F, 0.0F},
      {"two and a quarter", 2.25F, 1.5707951F},
      {"minus a quarter", -0.25F, 4.7123852F},
      {"1103.75", 1103.75F, 4.7123852F},
      {"tiny negative rounds to full_turn", -1e-9F, 6.2831802F},
  };
  for (const auto& c : cases) expect_exact(c.name, turns_to_rad(c.turns), c.want);
  // The fraction 1 - 1e-9 is nearer to 1 than a float can show, so a result can equal full_turn
  // and is not strictly below it.
  EXPECT_EQ(turns_to_rad(-1e-9F), full_turn);
}

TEST(AngleConventions, resolve_quadrant_follows_the_signs_of_angle_and_cosine_part) {
  struct Case {
    const char* name;
    float angle;
    float cos_part;
    float want;
  };
  // A zero cosine part goes with the negative ones for a positive angle (0.5 + 3.14159) but with
  // the positive ones for a negative angle (-0.5 + 6.28318).
  const Case cases[] = {
      {"0 / +", 0.0F, 0.5F, 0.0F},
      {"0 / 0", 0.0F, 0.0F, 0.0F},
      {"0 / -", 0.0F, -0.5F, 3.1415901F},
      {"-0 / +", -0.0F, 0.5F, -0.0F},
      {"+ / +", 0.5F, 0.3F, 0.5F},
      {"+ / 0 takes the third-quadrant rule", 0.5F, 0.0F, 3.6415901F},
      {"+ / -", 0.5F, -0.3F, 3.6415901F},
      {"- / +", -0.5F, 0.3F, 5.7831802F},
      {"- / 0 takes the fourth-quadrant rule", -0.5F, 0.0F, 5.7831802F},
      {"- / -", -0.5F, -0.3F, 2.6415901F},
  };
  for (const auto& c : cases) {
    const float got = resolve_quadrant(c.angle, c.cos_part);
    expect_exact(c.name, got, c.want);
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.name << ": sign of zero";
  }
  // The negative zero is reported as 0.0.
  expect_exact("-0 reported", round_tenth_deg(resolve_quadrant(-0.0F, 0.5F)), 0.0F);
}

}  // namespace
}  // namespace moontrack
