// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "calendar/day_number.h"
#include "lunar/angle_constants.h"
#include "lunar/below_horizon_bound.h"
#include "lunar/ecliptic_position.h"
#include "lunar/equatorial_position.h"
#include "lunar/greenwich_hour_angle.h"
#include "lunar/horizon_elevation.h"
#include "lunar/mean_elements.h"

namespace moontrack {
namespace {

float rad(float deg) { return store(ext{deg} * ext{rad_per_deg}); }

// Angle between two directions given as longitude and latitude.
double distance(double lon1, double lat1, double lon2, double lat2) {
  const double c =
      std::sin(lat1) * std::sin(lat2) + std::cos(lat1) * std::cos(lat2) * std::cos(lon1 - lon2);
  return std::acos(std::fmin(1.0, c));
}

// The right ascension's cosine part divides by nothing but the cosine of a
// stored longitude, which stays clear of zero: no float near pi/2 or 3 pi/2
// is within 1e-8 of it.
TEST(BelowHorizonBound, no_stored_longitude_has_a_cosine_of_zero) {
  for (const double odd_quarter : {std::numbers::pi / 2, 3 * std::numbers::pi / 2}) {
    float f = static_cast<float>(odd_quarter);
    for (int i = 0; i < 3; ++i) f = std::nextafter(f, 0.0F);
    for (int i = 0; i < 6; ++i, f = std::nextafter(f, 10.0F)) {
      EXPECT_GT(std::fabs(double{f} - odd_quarter), 1e-8) << f;
    }
  }
}

// Over whole days at one-minute instants: the stored longitude and latitude
// lie within series_radius() of the point at the mean longitude, and every
// instant of a count the test passes has a stored elevation sine strictly
// between -1 and 0; the test passes some counts and not others.
TEST(BelowHorizonBound, every_instant_of_a_passed_count_is_below_the_horizon) {
  struct Case {
    float latitude_deg, longitude_deg, month, day, year;
  };
  const Case cases[] = {
      {45.0F, 90.0F, 1.0F, 1.0F, 2025.0F},   {-33.5F, -151.2F, 6.0F, 15.0F, 1990.0F},
      {78.2F, -15.4F, 12.0F, 21.0F, 2060.0F}, {0.0F, 0.0F, 3.0F, 20.0F, 1905.0F},
      {-89.0F, 179.0F, 9.0F, 1.0F, 2099.0F},
  };
  const double radius = series_radius();
  int passed = 0;
  int failed = 0;
  for (const Case& c : cases) {
    const StationAngles station = station_angles(rad(c.latitude_deg), rad(c.longitude_deg));
    const float days_at_0h = day_number(c.month, c.day, c.year);
    const SiderealDay sidereal = sidereal_day(days_at_0h);
    const HorizonBoundDay bound = horizon_bound_day(station, days_at_0h, sidereal);
    ASSERT_TRUE(bound.usable);
    unsigned count_bits = 0;
    bool below = false;
    for (int minute = 0; minute <= 1440; ++minute) {
      const float fraction = store(divide(ext{static_cast<float>(minute)}, 1440.0L));
      const float count = store(ext{days_at_0h} + ext{fraction});
      MoonPosition moon{};
      MoonTrig trig;
      ecliptic_position(count, moon);
      const MeanElements e = mean_elements(count);
      ASSERT_LE(distance(moon.ecl_longitude, moon.ecl_latitude, e.mean_longitude, 0.0), radius);
      if (minute == 0 || std::bit_cast<unsigned>(count) != count_bits) {
        count_bits = std::bit_cast<unsigned>(count);
        below = count_certainly_below(bound, count, fraction);
        (below ? passed : failed) += 1;
      }
      if (!below) continue;
      equatorial_position(moon, trig.declination);
      moon.gha = greenwich_hour_angle(sidereal, fraction, moon.right_ascension);
      moon.hour_term = hour_term_of(station.longitude_rad, moon.gha);
      const float se = elevation_sine(moon.declination, moon.hour_term, station.latitude_rad);
      EXPECT_TRUE(se < 0.0F && se > -1.0F) << c.year << " minute " << minute << " " << se;
    }
  }
  EXPECT_GT(passed, 100);
  EXPECT_GT(failed, 100);
}

// Outside the range the argument covers, every count takes the full chain.
TEST(BelowHorizonBound, stations_and_dates_beyond_the_argument_take_the_full_chain) {
  struct Case {
    const char* what;
    float latitude_rad, longitude_rad, days_at_0h;
  };
  const Case cases[] = {
      {"latitude beyond the trig limit", 3.0e9F, 0.0F, 45000.0F},
      {"longitude beyond 1000 radians", 0.5F, 1500.0F, 45000.0F},
      {"day count beyond 2^20", 0.5F, 0.0F, 2.0e6F},
      {"day count not a number", 0.5F, 0.0F, std::nanf("")},
  };
  for (const Case& c : cases) {
    const StationAngles station = station_angles(c.latitude_rad, c.longitude_rad);
    const SiderealDay sidereal{0.0F, 0.0L};
    const HorizonBoundDay bound = horizon_bound_day(station, c.days_at_0h, sidereal);
    EXPECT_FALSE(bound.usable) << c.what;
    EXPECT_FALSE(count_certainly_below(bound, c.days_at_0h, 0.5F)) << c.what;
  }
}

}  // namespace
}  // namespace moontrack
