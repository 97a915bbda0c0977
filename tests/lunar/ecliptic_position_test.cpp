// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "lunar/ecliptic_position.h"
#include "lunar/mean_elements.h"
#include "lunar/worked_value_checks.h"

namespace moontrack {
namespace {

using checks::degrees;
using checks::expect_decimals;
using checks::expect_exact;

// At day count 0 the daily motion adds nothing, so a wrong epoch term shows here apart from any
// error in a rate.
TEST(EclipticPosition, at_the_epoch_the_elements_are_the_epoch_values_in_radians) {
  const MeanElements e = mean_elements(0.0F);
  expect_exact("mean_longitude", e.mean_longitude, 4.7200069F);
  expect_exact("mean_anomaly", e.mean_anomaly, 5.1679974F);
  expect_exact("sun_mean_anomaly", e.sun_mean_anomaly, 6.2565770F);
  expect_exact("mean_elongation", e.mean_elongation, 6.1215205F);
  expect_exact("arg_latitude", e.arg_latitude, 0.19636509F);

  MoonPosition moon;
  ecliptic_position(0.0F, moon);
  // The mean longitude of 4.7200069 rad is about 270.44 degrees, so the periodic terms move the
  // Moon back by about 5.06 degrees here.
  expect_decimals("ecl_longitude deg", degrees(moon.ecl_longitude), 265.38L, 2);
  expect_decimals("ecl_latitude deg", degrees(moon.ecl_latitude), 0.50L, 2);
}

// The floor of -0.0054957 is -1, so the fraction is 0.9945043 turn, or 358.02 degrees. Cutting
// toward zero instead would leave a negative angle of about -1.98 degrees.
TEST(EclipticPosition, before_the_epoch_a_negative_turn_count_takes_its_floor) {
  expect_decimals("arg_latitude turns", element_turns(-1.0F, arg_latitude_rate), -0.0054957L, 7);
  const MeanElements e = mean_elements(-1.0F);
  expect_exact("arg_latitude", e.arg_latitude, 6.2486496F);
  expect_decimals("arg_latitude deg", degrees(e.arg_latitude), 358.02L, 2);
}

TEST(EclipticPosition, worked_instant_1982_july_17_1500_ut) {
  // Day counts start at noon, so the fraction .125 is three hours later, 15:00; a float holds this
  // count exactly.
  const float days = 30148.125F;
  struct TurnCase {
    const char* name;
    MeanElementRate rate;
    float want;
  };
  // The turn counts are rounded to float before the fraction is taken: the
  // element's resolution (1/8192 turn) comes from that rounding.
  const TurnCase turns[] = {
      {"mean_longitude turns", mean_longitude_rate, 1104.2058F},
      {"mean_anomaly turns", mean_anomaly_rate, 1094.9476F},
      {"sun_mean_anomaly turns", sun_mean_anomaly_rate, 83.534653F},
      {"arg_latitude turns", arg_latitude_rate, 1107.9204F},
  };
  for (const auto& c : turns) {
    expect_exact(c.name, element_turns(days, c.rate), c.want);
  }
  // Between 512 and 1024 eight digits do not single out a float: the correctly
  // rounded count 1021.88604736 and its lower neighbour 1021.88598633 both
  // read 1021.8860, and the literal 1021.8860F would be the neighbour.
  expect_exact("mean_elongation turns", element_turns(days, mean_elongation_rate), 1021.88605F);

  const MeanElements e = mean_elements(days);
  struct DegCase {
    const char* name;
    float got;
    long double want;
    int decimals;
  };
  // The fraction of a turn gives the angle: 0.2058 of 360 degrees is 74.09. The Sun's anomaly is
  // checked to three decimals because its count, near 83, has floats 1/131072 turn (0.003 degrees)
  // apart, against 0.044 degrees for counts above 1024.
  const DegCase elements[] = {
      {"mean_longitude", e.mean_longitude, 74.09L, 2},
      {"mean_anomaly", e.mean_anomaly, 341.15L, 2},
      {"sun_mean_anomaly", e.sun_mean_anomaly, 192.475L, 3},
      {"mean_elongation", e.mean_elongation, 318.98L, 2},
      {"arg_latitude", e.arg_latitude, 331.35L, 2},
      {"latitude_argument", latitude_argument(e), 327.55L, 2},
  };
  for (const auto& c : elements) expect_decimals(c.name, degrees(c.got), c.want, c.decimals);

  MoonPosition moon;
  ecliptic_position(days, moon);
  // The exact floats catch a change in the last bit, which the two-decimal degrees below would let
  // through. The longitude of 70.29 lies 3.80 degrees under the mean longitude, the same step as
  // from arg_latitude to latitude_argument.
  expect_exact("ecl_longitude", moon.ecl_longitude, 1.2267917F);
  expect_exact("ecl_latitude", moon.ecl_latitude, -0.0502235F);
  expect_decimals("ecl_longitude deg", degrees(moon.ecl_longitude), 70.29L, 2);
  expect_decimals("ecl_latitude deg", degrees(moon.ecl_latitude), -2.88L, 2);
}

}  // namespace
}  // namespace moontrack
