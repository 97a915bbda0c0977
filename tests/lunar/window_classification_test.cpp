// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "lunar/angle_constants.h"
#include "lunar/classify_window.h"
#include "lunar/round_tenth_deg.h"
#include "lunar/window_bounds.h"
#include "lunar/worked_value_checks.h"

namespace moontrack {
namespace {

using checks::expect_decimals;
using checks::expect_exact;

// An hour angle in radians whose reported value is `deg`.
float gha_reported_as(float deg) {
  // The conversion must survive the round trip through round_tenth_deg; if it does not, the case
  // itself is wrong, not classify_window.
  const float gha = store(ext{deg} * ext{rad_per_deg});
  EXPECT_EQ(round_tenth_deg(gha), deg) << "fixture for " << deg;
  return gha;
}

struct MarkCase {
  float g;  // reported hour angle, degrees
  char want;
};

void expect_marks(const std::string& name, float declination, std::initializer_list<MarkCase> cases) {
  // The limits depend on the declination alone, so one set of bounds serves the whole list of hour
  // angles.
  const WindowBounds b = window_bounds(declination);
  for (const auto& c : cases) {
    const char got = classify_window(declination, gha_reported_as(c.g), b);
    EXPECT_EQ(got, c.want) << name << ", g = " << c.g << ": want '" << c.want << "', got '" << got
                           << "'";
  }
}

TEST(WindowClassification, at_declination_zero_the_bands_have_their_base_limits) {
  const WindowBounds b = window_bounds(0.0F);
  expect_exact("u_low", b.u_low, 50.5F);
  expect_exact("u_high", b.u_high, 80.0F);
  expect_exact("w_high", b.w_high, 141.5F);
  expect_exact("j_high", b.j_high, 170.5F);
  // U and J are closed bands, W open, outside blank.
  expect_marks("declination 0", 0.0F,
               {{0.0F, ' '}, {50.4F, ' '}, {50.5F, 'U'}, {80.0F, 'U'}, {80.1F, 'W'},
                {141.4F, 'W'}, {141.5F, 'J'}, {170.5F, 'J'}, {170.6F, ' '}, {360.0F, ' '}});
}

TEST(WindowClassification, limits_come_from_the_unrounded_declination) {
  // -0.046 deg reports as 0.0, so the row is classified, against shifted limits.
  const WindowBounds b = window_bounds(-0.0008F);
  // The lowered u_high of 79.943 turns a reported 80.0 from 'U' into 'W', and the raised w_high of
  // 141.534 turns 141.5 from 'J' into 'W'. Limits taken from the reported 0.0 would keep the marks
  // of declination 0.
  expect_decimals("u_low", b.u_low, 50.44213L, 5);
  expect_decimals("u_high", b.u_high, 79.94327L, 5);
  expect_decimals("w_high", b.w_high, 141.5338L, 4);
  expect_decimals("j_high", b.j_high, 170.5393L, 4);
  expect_marks("declination -0.0008", -0.0008F,
               {{50.5F, 'U'}, {80.0F, 'W'}, {141.5F, 'W'}, {170.5F, 'J'}});
}

// -0.0009 radian is -0.052 degree and reports as -0.1, whereas the -0.0008 of the test above is
// -0.046 and still reports as 0.0. The blank holds even for hour angles well inside a band.
TEST(WindowClassification, a_declination_reported_negative_is_always_blank) {
  expect_marks("declination -0.0009", -0.0009F,
               {{0.0F, ' '}, {50.5F, ' '}, {80.0F, ' '}, {100.0F, ' '}, {141.5F, ' '},
                {160.0F, ' '}, {170.5F, ' '}});
}

TEST(WindowClassification, worked_instants_of_1982_july_17) {
  const WindowBounds b = window_bounds(0.33416688F);
  expect_decimals("1500 u_low", b.u_low, 74.67471L, 5);
  expect_decimals("1500 u_high", b.u_high, 103.696L, 3);
  expect_decimals("1500 w_high", b.w_high, 127.37L, 2);
  expect_decimals("1500 j_high", b.j_high, 154.0916L, 4);
  // At 1500 the U band runs from 74.7 to 103.7 degrees, so 91.0 falls well inside it; with the
  // base limits of declination 0 it would be marked 'W'.
  expect_marks("1500", 0.33416688F, {{91.0F, 'U'}});
  expect_marks("1700", 0.33882007F, {{119.8F, 'W'}});
  expect_marks("1900", 0.34319478F, {{148.6F, 'J'}});
}

// hour_angle_in_range can return full_turn for a tiny negative raw angle, so 360 degrees is a
// possible input; it lies above the J band.
TEST(WindowClassification, an_hour_angle_of_a_full_turn_is_blank) {
  const WindowBounds b = window_bounds(0.2F);
  EXPECT_EQ(classify_window(0.2F, full_turn, b), ' ');
}

}  // namespace
}  // namespace moontrack
