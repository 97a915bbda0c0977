// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calendar/day_fraction_of.h"
#include "lunar/ecliptic_position.h"
#include "lunar/equatorial_position.h"
#include "lunar/greenwich_hour_angle.h"
#include "lunar/quotient_arctan.h"
#include "lunar/round_tenth_deg.h"
#include "lunar/worked_value_checks.h"
#include "numeric/program_lines.h"

namespace moontrack {
namespace {

using checks::degrees;
using checks::expect_decimals;
using checks::expect_exact;
using checks::expect_failure;

// The worked ecliptic position of 1982 July 17, 15:00 UT.
MoonPosition july_17_1500() {
  // Only the two ecliptic angles are filled, in radians (about 70.29 and -2.88 degrees);
  // equatorial_position writes its results into the same object.
  MoonPosition moon;
  moon.ecl_longitude = 1.2267917F;
  moon.ecl_latitude = -0.0502235F;
  return moon;
}

// Each step gets the quoted decimal of the step before, not its computed result, so a wrong step
// shows up under its own name. The second half then runs the whole calculation.
TEST(EquatorialPosition, worked_instant_1982_july_17_1500_ut_step_by_step) {
  MoonPosition moon = july_17_1500();
  const float l = moon.ecl_longitude;
  const float b = moon.ecl_latitude;
  const float dec = 0.33416688F;
  expect_exact("sin_declination", sin_declination_of(l, b), 0.32798225F);
  expect_exact("declination", declination_of(0.32798225F), dec);
  expect_exact("cosine part", ra_cos_part(l, b, dec), 0.35655788F);
  expect_exact("sine part", ra_sin_part(l, b, dec), 0.93427318F);

  equatorial_position(moon);
  expect_exact("moon.sin_declination", moon.sin_declination, 0.32798225F);
  expect_exact("moon.declination", moon.declination, dec);
  expect_decimals("declination deg", degrees(moon.declination), 19.146L, 3);
  expect_exact("declination reported", round_tenth_deg(moon.declination), 19.1F);
  expect_exact("right_ascension", moon.right_ascension, 1.2062153F);
  expect_decimals("right_ascension deg", degrees(moon.right_ascension), 69.11L, 2);

  // Without its 82 whole days, g0 is 1980.9868 - 1968 = 12.9868 hours. With the epoch's 6.64606
  // hours and the 15.041 sidereal hours in 0.625 day that makes 34.674, and one more turn off
  // gives 10.674.
  const float g0 = sidereal_base(30147.5F);
  expect_exact("g0", g0, 1980.9868F);
  expect_exact("sidereal_hours",
               reduce_sidereal_hours(unreduced_sidereal_hours(0.625F, g0)), 10.673977F);
  // 10.673977 hours at 15 degrees each is 160.11 degrees; less the right ascension of 69.11 this
  // leaves 91.00, already in range, so no turn is added.
  const float gha = greenwich_hour_angle(30147.5F, 0.625F, moon.right_ascension);
  expect_exact("gha", gha, 1.5882231F);
  expect_decimals("gha deg", degrees(gha), 90.999L, 3);
  expect_exact("gha reported", round_tenth_deg(gha), 91.0F);
}

// The Earth turns about 15.04 degrees in the hour while the right ascension grows from 69.11 to
// 69.72, so the hour angle gains about 14.43, from 91.00 to 105.43 degrees.
TEST(EquatorialPosition, one_hour_later_the_hour_angle_grows_by_about_14_4_degrees) {
  const float days_at_0h = 30147.5F;
  const float fraction = day_fraction_of(1600);
  expect_exact("day fraction", fraction, 0.6666667F);
  MoonPosition moon;
  // The day number and fraction are added in ext and stored as one float, whereas
  // greenwich_hour_angle takes them apart, because the sidereal base is formed from the days at
  // 0h.
  ecliptic_position(store(ext{days_at_0h} + fraction), moon);
  equatorial_position(moon);
  const float gha = greenwich_hour_angle(days_at_0h, fraction, moon.right_ascension);
  expect_decimals("right_ascension deg", degrees(moon.right_ascension), 69.72L, 2);
  expect_decimals("gha deg", degrees(gha), 105.43L, 2);
}

TEST(EquatorialPosition, worked_instant_1982_july_4_1200_ut_needs_the_hour_angle_correction) {
  const float days_at_0h = 30134.5F;
  MoonPosition moon;
  ecliptic_position(store(ext{days_at_0h} + 0.5F), moon);
  equatorial_position(moon);
  expect_decimals("declination deg", degrees(moon.declination), -21.34L, 2);
  expect_exact("declination reported", round_tenth_deg(moon.declination), -21.3F);
  expect_decimals("right_ascension deg", degrees(moon.right_ascension), 261.92L, 2);

  const float hours =
      reduce_sidereal_hours(unreduced_sidereal_hours(0.5F, sidereal_base(days_at_0h)));
  // The right ascension of 261.92 degrees exceeds the sidereal angle of about 102.17, so the raw
  // difference is negative: -2.788121 + 6.2831802 = 3.4950593, or 200.25 degrees.
  const float raw = raw_hour_angle(hours, moon.right_ascension);
  expect_decimals("raw gha", raw, -2.788121L, 6);
  const float gha = greenwich_hour_angle(days_at_0h, 0.5F, moon.right_ascension);
  expect_exact("gha", gha, 3.4950593F);
  expect_decimals("gha deg", degrees(gha), 200.25L, 2);
  expect_exact("gha reported", round_tenth_deg(gha), 200.3F);
}

TEST(EquatorialPosition, sidereal_time_at_and_before_the_epoch_reduces_with_the_floor) {
  struct Case {
    const char* name;
    float days_at_0h;
    float want_g0;
    long double want_unreduced;
    float want_hours;
  };
  const Case cases[] = {
      {"epoch", 0.0F, 0.0F, 6.64606L, 6.64606F},
      // floor(g0 / 24) is -1 here, so a day is added before the reduction.
      {"a day before", -1.0F, -0.065709822F, 30.58035L, 6.5803509F},
  };
  for (const auto& c : cases) {
    const float g0 = sidereal_base(c.days_at_0h);
    expect_exact(std::string(c.name) + " g0", g0, c.want_g0);
    // With a day fraction of 0 only g0 and the epoch's 6.64606 hours count. For the day before,
    // -0.06571 + 24 + 6.64606 = 30.58035, which then reduces to 6.58035.
    const float unreduced = unreduced_sidereal_hours(0.0F, g0);
    expect_decimals(std::string(c.name) + " step 8", unreduced, c.want_unreduced, 5);
    expect_exact(std::string(c.name) + " hours", reduce_sidereal_hours(unreduced), c.want_hours);
  }
}

TEST(EquatorialPosition, a_negative_raw_hour_angle_gains_one_turn_and_nothing_else_changes) {
  struct Case {
    const char* name;
    float raw;
    float want;
  };
  // full_turn is the float 6.2831802, slightly under two pi, hence 5.2831802 for -1. Floats near
  // it lie about 4.8e-7 apart, so -1.0e-7 plus a turn rounds back to full_turn itself: the range
  // includes its upper end.
  const Case cases[] = {
      {"-1", -1.0F, 5.2831802F},
      {"minus a full turn", -full_turn, 0.0F},
      {"negative zero stays", -0.0F, -0.0F},
      {"tiny negative rounds to full_turn", -1.0e-7F, 6.2831802F},
      {"zero", 0.0F, 0.0F},
      {"positive", 3.0F, 3.0F},
  };
  for (const auto& c : cases) {
    const float got = hour_angle_in_range(c.raw);
    expect_exact(c.name, got, c.want);
    // -0.0 and 0.0 compare equal, so the sign has to be tested separately.
    EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.name << ": sign of zero";
  }
  expect_exact("-1 reported", round_tenth_deg(hour_angle_in_range(-1.0F)), 302.7F);
  expect_exact("-0 reported", round_tenth_deg(hour_angle_in_range(-0.0F)), 0.0F);
  expect_exact("full_turn reported", round_tenth_deg(hour_angle_in_range(-1.0e-7F)), 360.0F);
}

// expect_failure sets the current line to 0 before each call, so the expected line has to come
// from the operation itself. 3.0e9 lies past 2^31 = 2147483648, and the negative case shows that
// the limit is on the magnitude.
TEST(EquatorialPosition, impossible_declinations_fault_on_their_own_lines) {
  expect_failure("sine of declination exactly 1", [] { (void)declination_of(1.0F); },
                 FailureMessage::division_by_zero, line::declination);
  expect_failure("sine of declination beyond 1", [] { (void)declination_of(-1.5F); },
                 FailureMessage::illegal_function_call, line::declination);
  expect_failure("cosine part of a declination beyond 2^31",
                 [] { (void)ra_cos_part(1.0F, 0.0F, 3.0e9F); },
                 FailureMessage::illegal_function_call, line::ra_cos_part);
  expect_failure("sine part of a declination beyond 2^31",
                 [] { (void)ra_sin_part(1.0F, 0.0F, -3.0e9F); },
                 FailureMessage::illegal_function_call, line::ra_sin_part);
}

TEST(EquatorialPosition, a_zero_cosine_part_faults_instead_of_giving_a_quadrant) {
  // quotient_arctan runs on its caller's line (here none: 0).
  expect_failure("non-zero over zero", [] { (void)quotient_arctan(0.5F, 0.0F); },
                 FailureMessage::division_by_zero, 0);
  // Zero over zero counts as overflow, not as division by zero, even with a negative zero as
  // divisor.
  expect_failure("zero over zero", [] { (void)quotient_arctan(0.0F, -0.0F); },
                 FailureMessage::overflow, 0);
}

}  // namespace
}  // namespace moontrack
