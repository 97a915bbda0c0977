// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "lunar/angle_constants.h"
#include "lunar/horizon_azimuth.h"
#include "lunar/horizon_elevation.h"
#include "lunar/round_tenth_deg.h"
#include "lunar/worked_value_checks.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {
namespace {

using checks::degrees;
using checks::expect_decimals;
using checks::expect_exact;
using checks::expect_failure;

// Degrees to the system's radians, as the position answers are converted.
float rad(float deg) { return store(ext{deg} * ext{rad_per_deg}); }

// Longitude counts positive westwards, the same sense as the Greenwich hour angle, so the hour
// term is simply longitude minus hour angle.
struct Station {
  float latitude_rad;
  float longitude_rad;
};

const Station station_45n_90w{rad(45), rad(90)};
const Station station_0_0{0.0F, 0.0F};

// The elevation has to come first: horizon_elevation stores hour_term and elevation in moon, and
// horizon_azimuth takes both. A failure in either step passes straight to the caller.
MoonPosition at_station(const Station& s, float declination, float gha) {
  MoonPosition moon;
  moon.declination = declination;
  moon.gha = gha;
  horizon_elevation(moon, s.latitude_rad, s.longitude_rad);
  moon.azimuth = horizon_azimuth(moon.declination, moon.hour_term, moon.elevation, s.latitude_rad);
  return moon;
}

// The system's own degree factor gives 0.78539759 for 45 degrees, a little under the 0.7853982 of
// pi / 4. The worked values below depend on these exact floats, so the station must go through
// rad.
TEST(HorizonPosition, station_45n_90w_holds_the_converted_position) {
  expect_exact("latitude_rad", station_45n_90w.latitude_rad, 0.78539759F);
  expect_exact("longitude_rad", station_45n_90w.longitude_rad, 1.5707952F);
}

TEST(HorizonPosition, worked_instant_1982_july_17_1500_ut_step_by_step) {
  const Station& s = station_45n_90w;
  const float dec = 0.33416688F;
  // Longitude less hour angle: 1.5707952 - 1.5882231 = -0.0174279, a Moon about one degree west of
  // the meridian.
  const float h = hour_term_of(s.longitude_rad, 1.5882231F);
  expect_exact("hour_term", h, -0.017427921F);
  const float se = elevation_sine(dec, h, s.latitude_rad);
  expect_exact("se", se, 0.89980966F);
  // The cosine is the square root of 1 - se * se: 1 - 0.80966 = 0.19034, whose root is 0.43628.
  // The elevation is then the arctangent of 0.89981 / 0.43628, or 64.133 degrees.
  const float ce = elevation_cosine(se);
  expect_exact("ce", ce, 0.43628269F);
  const float e = elevation_of(se, ce);
  expect_decimals("elevation", e, 1.119333L, 6);
  expect_decimals("elevation deg", degrees(e), 64.133L, 3);
  // Both parts are negative, which puts the azimuth between south and west: 180 degrees plus the
  // arctangent of 0.037735 / 0.999288, 2.163 degrees, gives the 182.163 expected below.
  expect_exact("cosine part", azimuth_cos_part(dec, e, s.latitude_rad), -0.99928778F);
  expect_exact("sine part", azimuth_sin_part(dec, h, s.latitude_rad), -0.037734807F);

  const MoonPosition moon = at_station(s, dec, 1.5882231F);
  expect_exact("moon.hour_term", moon.hour_term, h);
  expect_exact("moon.elevation", moon.elevation, e);
  expect_exact("azimuth", moon.azimuth, 3.1793339F);
  expect_decimals("azimuth deg", degrees(moon.azimuth), 182.163L, 3);
  expect_exact("elevation reported", round_tenth_deg(moon.elevation), 64.1F);
  expect_exact("azimuth reported", round_tenth_deg(moon.azimuth), 182.2F);
}

TEST(HorizonPosition, reported_angles_of_the_worked_instants_and_special_geometries) {
  struct Case {
    const char* name;
    Station station;
    float declination;
    float gha;
    float want_elevation;  // reported, degrees
    float want_azimuth;    // reported, degrees
  };
  // On the meridian the hour angle equals the station's longitude, and the elevation is 90 degrees
  // less the gap between latitude and declination: 90 - (45 - 19) = 64 and 90 - (60 - 45) = 75.
  // The two 0/0 rows are mirror images about north, so their azimuths add up to 360: 315.4 + 44.6.
  const Case cases[] = {
      {"1982-07-17 1700", station_45n_90w, 0.33882007F, 2.09101F, 54.5F, 233.8F},
      {"1982-07-17 1900", station_45n_90w, 0.34319478F, 2.59374F, 35.8F, 262.3F},
      {"meridian south of the zenith", station_45n_90w, rad(19), station_45n_90w.longitude_rad,
       64.0F, 180.0F},
      {"meridian north of the zenith", station_45n_90w, rad(60), station_45n_90w.longitude_rad,
       75.0F, 0.0F},
      {"0/0 station, Moon north-west", station_0_0, rad(10), rad(10), 75.9F, 315.4F},
      // An hour term beyond half a turn needs no reduction.
      {"0/0 station, Moon north-east", station_0_0, rad(10), rad(350), 75.9F, 44.6F},
  };
  for (const auto& c : cases) {
    const MoonPosition moon = at_station(c.station, c.declination, c.gha);
    expect_exact(std::string(c.name) + " elevation", round_tenth_deg(moon.elevation),
                 c.want_elevation);
    expect_exact(std::string(c.name) + " azimuth", round_tenth_deg(moon.azimuth),
                 c.want_azimuth);
  }
}

TEST(HorizonPosition, on_the_meridian_the_azimuth_is_exactly_north_or_south) {
  const Station& s = station_45n_90w;
  const float south_dec = rad(19);
  const MoonPosition south = at_station(s, south_dec, s.longitude_rad);
  // The hour angle passed in is the station's stored longitude itself, so the subtraction cancels
  // exactly and the sine part below is an exact 0.
  EXPECT_EQ(south.hour_term, 0.0F);
  // Rounding leaves the cosine part one float step past -1. An arccosine would reject that; the
  // quotient with a sine part of 0 is still 0, so the azimuth is exactly half a turn.
  expect_exact("south cosine part", azimuth_cos_part(south_dec, south.elevation, s.latitude_rad),
               -1.0000001F);
  expect_exact("south sine part", azimuth_sin_part(south_dec, 0.0F, s.latitude_rad), 0.0F);
  expect_exact("south azimuth", south.azimuth, full_turn / 2);
  expect_exact("north azimuth", at_station(s, rad(60), s.longitude_rad).azimuth, 0.0F);
}

// The term is not folded into half a turn: 350 degrees gives -6.1086478 and not the equivalent
// 0.1745.
TEST(HorizonPosition, hour_terms_of_the_0_0_station) {
  expect_decimals("gha 10 deg", hour_term_of(0.0F, rad(10)), -0.1745328L, 7);
  expect_exact("gha 350 deg", hour_term_of(0.0F, rad(350)), -6.1086478F);
}

TEST(HorizonPosition, exact_coincidences_fault_on_the_line_of_their_step) {
  expect_failure(
      "Moon exactly at the zenith",
      [] {
        MoonPosition moon;  // declination 0 and gha 0 over the 0/0 station
        horizon_elevation(moon, 0.0F, 0.0F);
      },
      FailureMessage::division_by_zero, line::elevation);
  expect_failure(
      "latitude beyond 2^31 radians",
      [] {
        MoonPosition moon;
        horizon_elevation(moon, 3.0e9F, 0.0F);
      },
      FailureMessage::illegal_function_call, line::elevation_sine);
  expect_failure(
      "hour term beyond 2^31 radians",
      [] {
        MoonPosition moon;
        horizon_elevation(moon, 0.5F, -3.0e9F);
      },
      FailureMessage::illegal_function_call, line::elevation_sine);
  // 1.0000001 is the next float above 1, enough to make 1 minus its square negative.
  expect_failure("sine of the elevation beyond 1", [] { (void)elevation_cosine(1.0000001F); },
                 FailureMessage::illegal_function_call, line::elevation_cosine);
  expect_failure("declination beyond 2^31 in the cosine part",
                 [] { (void)azimuth_cos_part(3.0e9F, 0.5F, 0.5F); },
                 FailureMessage::illegal_function_call, line::azimuth_cos_part);
  // The fresh sine of the elevation rounds to 1 a little off the meridian.
  expect_failure("sine part at the zenith", [] { (void)azimuth_sin_part(0.0F, 1.0e-4F, 0.0F); },
                 FailureMessage::division_by_zero, line::azimuth_sin_part);
  // Here the hour term is 0 as well, so the quotient is zero over zero and the message is
  // overflow, unlike the division by zero just above.
  expect_failure("sine part at the zenith on the meridian",
                 [] { (void)azimuth_sin_part(0.0F, 0.0F, 0.0F); }, FailureMessage::overflow,
                 line::azimuth_sin_part);
  // Declination 0 seen from latitude 0: the cosine part is exactly 0.
  expect_failure("zero cosine part",
                 [] { (void)at_station(station_0_0, 0.0F, rad(10)); },
                 FailureMessage::division_by_zero, line::azimuth);
}

// The converted 90 degrees is 1.5707952, about 1.1e-6 short of pi / 2, so the cosine of the
// latitude stays above 0 and can serve as a divisor. Seen from the pole the elevation equals the
// declination, 20 degrees, whatever the hour angle.
TEST(HorizonPosition, a_latitude_of_90_degrees_does_not_fault) {
  const MoonPosition moon = at_station(Station{rad(90), 0.0F}, rad(20), rad(30));
  expect_exact("elevation reported", round_tenth_deg(moon.elevation), 20.0F);
}

}  // namespace
}  // namespace moontrack

namespace moontrack {
namespace {

// The station's sine and cosine are taken once for the run, and the hour
// term's once for the instant; a latitude or longitude far beyond the trig
// limit still fails on the line of the elevation's sine, as when each
// formula took its own sines.
TEST(HorizonPosition, a_station_beyond_the_trig_limit_fails_on_the_elevation_line) {
  struct Case {
    const char* name;
    float latitude_rad;
    float longitude_rad;
  };
  const Case cases[] = {
      {"latitude", 3.0e9F, 0.5F},
      {"longitude, through the hour term", 0.5F, -3.0e9F},
  };
  for (const Case& c : cases) {
    // Made outside the try block: taking the station's sine and cosine must not raise anything,
    // even at 3.0e9; the failure is due later, in horizon_elevation.
    const StationAngles station = station_angles(c.latitude_rad, c.longitude_rad);
    MoonPosition moon;
    moon.declination = 0.3F;
    moon.gha = 1.0F;
    MoonTrig trig;
    trig.declination = sine_cosine(moon.declination);
    // A known starting line, so that f.line has to come from horizon_elevation and not from an
    // earlier case.
    begin_line(1);
    try {
      horizon_elevation(moon, station, trig);
      ADD_FAILURE() << c.name << ": no failure raised";
    } catch (const RunFailure& f) {
      EXPECT_EQ(f.message, FailureMessage::illegal_function_call) << c.name;
      EXPECT_EQ(f.line, line::elevation_sine) << c.name;
    }
  }
}

}  // namespace
}  // namespace moontrack

namespace moontrack {
namespace {

// What the row test sees of one instant: the failure (message and line) or
// whether the row is selected, and the elevation where it is known.
struct RowOutcome {
  bool failed = false;
  FailureMessage message{};
  std::uint16_t line = 0;
  bool selected = false;
  // Held as bits so that equality means the same stored float; it stays 0 for a row that is not
  // selected, as the sweep need not know that elevation.
  std::uint32_t elevation_bits = 0;
  bool operator==(const RowOutcome&) const = default;
};

// Reference for sweep_outcome: the elevation is calculated in full for each instant. A row is
// selected from exactly 0 upwards.
RowOutcome full_outcome(const StationAngles& station, float declination, float gha) {
  RowOutcome o;
  try {
    MoonPosition moon;
    moon.declination = declination;
    moon.gha = gha;
    MoonTrig trig;
    trig.declination = sine_cosine(declination);
    horizon_elevation(moon, station, trig);
    o.selected = moon.elevation >= 0.0F;
    if (o.selected) o.elevation_bits = std::bit_cast<std::uint32_t>(moon.elevation);
  } catch (const RunFailure& f) {
    o = {true, f.message, f.line, false, 0};
  }
  return o;
}

RowOutcome sweep_outcome(const StationAngles& station, float declination, float gha) {
  RowOutcome o;
  try {
    MoonPosition moon;
    moon.declination = declination;
    moon.gha = gha;
    MoonTrig trig;
    trig.declination = sine_cosine(declination);
    // A false result means the sweep has not worked out the elevation, so moon.elevation must not
    // be relied on then; known guards the comparison, and the row counts as not selected.
    const bool known = horizon_elevation_for_rows(moon, station, trig, rough_sin_cos(declination));
    o.selected = known && moon.elevation >= 0.0F;
    if (o.selected) o.elevation_bits = std::bit_cast<std::uint32_t>(moon.elevation);
  } catch (const RunFailure& f) {
    o = {true, f.message, f.line, false, 0};
  }
  return o;
}

TEST(HorizonPosition, the_sweeps_elevation_selects_and_fails_as_the_full_one) {
  struct Case {
    const char* name;
    float latitude_rad, longitude_rad, declination, gha;
  };
  const float half_turn = full_turn / 2;
  const Case cases[] = {
      {"Moon exactly at the nadir", 0.0F, 0.0F, 0.0F, half_turn},
      {"Moon exactly at the zenith", 0.0F, 0.0F, 0.0F, 0.0F},
      {"just below the horizon", 0.0F, 0.0F, 0.0F, full_turn / 4 + 1.0e-6F},
      {"just above the horizon", 0.0F, 0.0F, 0.0F, full_turn / 4 - 1.0e-6F},
      {"latitude beyond 2^31", 3.0e9F, 0.0F, 0.3F, 2.0F},
      {"hour term beyond 2^31", 0.5F, -3.0e9F, 0.3F, 2.0F},
  };
  for (const Case& c : cases) {
    const StationAngles station = station_angles(c.latitude_rad, c.longitude_rad);
    EXPECT_EQ(sweep_outcome(station, c.declination, c.gha), full_outcome(station, c.declination, c.gha))
        << c.name;
  }
  // The two coincidences do fail, on the arctangent's line.
  const RowOutcome nadir = full_outcome(station_angles(0.0F, 0.0F), 0.0F, half_turn);
  EXPECT_TRUE(nadir.failed && nadir.message == FailureMessage::division_by_zero &&
              nadir.line == line::elevation);
  EXPECT_TRUE(full_outcome(station_angles(0.0F, 0.0F), 0.0F, 0.0F).failed);
  // A grid of stations, declinations and hour angles, with the hour angle
  // stepped finely through both horizon crossings.
  long compared = 0;
  for (int lat = -90; lat <= 90; lat += 15) {
    const StationAngles station = station_angles(rad(static_cast<float>(lat)), rad(118.1F));
    for (int dec = -28; dec <= 28; dec += 7) {
      // 7200 steps over a full turn are 0.05 degree each. ASSERT_EQ stops the test at the first
      // difference.
      for (int g = 0; g < 7200; ++g) {
        const float gha = static_cast<float>(g) * (full_turn / 7200);
        const float d = rad(static_cast<float>(dec));
        ASSERT_EQ(sweep_outcome(station, d, gha), full_outcome(station, d, gha))
            << "latitude " << lat << " declination " << dec << " gha " << gha;
        ++compared;
      }
    }
  }
  // 13 latitudes, 9 declinations and 7200 hour angles make 842400 comparisons, so a loop that was
  // cut short cannot pass unnoticed.
  EXPECT_EQ(compared, 13L * 9 * 7200);
}

// What the sweep keeps of one instant with its azimuth: the failure (message
// and line) or the selection, the elevation and the azimuth, and the last
// program line started.
struct ChainOutcome {
  bool failed = false;
  FailureMessage message{};
  // Unlike in RowOutcome this is also filled when nothing fails, so both chains must end on the
  // same program line.
  std::uint16_t line = 0;
  bool selected = false;
  std::uint32_t elevation_bits = 0;
  std::uint32_t azimuth_bits = 0;
  bool operator==(const ChainOutcome&) const = default;
};

ChainOutcome full_chain(const StationAngles& station, float declination, float gha) {
  ChainOutcome o;
  try {
    MoonPosition moon;
    moon.declination = declination;
    moon.gha = gha;
    MoonTrig trig;
    trig.declination = sine_cosine(declination);
    horizon_elevation(moon, station, trig);
    o.selected = moon.elevation >= 0.0F;
    // The azimuth is worked out for selected rows alone, so an azimuth that would fail below the
    // horizon leaves no failure here.
    if (o.selected) {
      o.elevation_bits = std::bit_cast<std::uint32_t>(moon.elevation);
      o.azimuth_bits = std::bit_cast<std::uint32_t>(horizon_azimuth(moon, station, trig));
    }
    o.line = current_line;
  } catch (const RunFailure& f) {
    o = {true, f.message, f.line, false, 0, 0};
  }
  return o;
}

// Totals over many double_chain calls, which only add to them; the test resets them between its
// two parts.
struct FallBacks {
  long elevations = 0;  // instants whose elevation took the extended steps
  long azimuths = 0;
  long rows = 0;
};

// Double-precision counterpart of full_chain. Both must return equal outcomes, down to the bits,
// for the instants tried; fall_backs only records how the result was reached.
ChainOutcome double_chain(const StationAngles& station, float declination, float gha,
                          FallBacks& fall_backs) {
  ChainOutcome o;
  try {
    MoonPosition moon;
    moon.declination = declination;
    moon.gha = gha;
    MoonTrig trig;
    trig.declination = sine_cosine(declination);
    // Carries the state of the elevation step to horizon_azimuth_for_sweep, so both calls must get
    // the same object, and in this order.
    SweepInstant instant;
    const bool known =
        horizon_elevation_for_sweep(moon, station, trig,
                                    double_sin_cos(trig.declination, declination), instant);
    if (known && instant.elevation_extended) ++fall_backs.elevations;
    o.selected = known && moon.elevation >= 0.0F;
    if (o.selected) {
      o.elevation_bits = std::bit_cast<std::uint32_t>(moon.elevation);
      o.azimuth_bits =
          std::bit_cast<std::uint32_t>(horizon_azimuth_for_sweep(moon, station, trig, instant));
      // Counted after the azimuth call, so a row whose azimuth fails enters neither rows nor
      // azimuths, though its elevation may have been counted already.
      ++fall_backs.rows;
      if (instant.azimuth_extended) ++fall_backs.azimuths;
    }
    o.line = current_line;
  } catch (const RunFailure& f) {
    o = {true, f.message, f.line, false, 0, 0};
  }
  return o;
}

TEST(HorizonPosition, the_sweeps_double_precision_chain_stores_and_fails_as_the_full_one) {
  struct Case {
    const char* name;
    float latitude_rad, longitude_rad, declination, gha;
    bool fails;
  };
  const float half_turn = full_turn / 2;
  // With latitude and declination both 0.3, an hour term of 1.0e-4 gives a sine of about 1 -
  // 4.6e-9. Floats just below 1 are 6e-8 apart, so it stores as 1 and fails like the zenith
  // itself. At 3.0e-3 the sine is about 1 - 4.1e-6, which a float can hold.
  const Case cases[] = {
      {"Moon exactly at the nadir", 0.0F, 0.0F, 0.0F, half_turn, true},
      {"Moon exactly at the zenith", 0.0F, 0.0F, 0.0F, 0.0F, true},
      {"cosine part exactly 0 (declination 0 from latitude 0)", 0.0F, 0.0F, 0.0F, 1.0F, true},
      {"at the north pole", rad(90), 0.0F, 0.3F, 1.0F, false},
      {"at the south pole", rad(-90), 0.0F, -0.3F, 1.0F, false},
      {"1E-4 from the zenith: the sine stores as 1", 0.3F, 0.0F, 0.3F, 1.0e-4F, true},
      {"0.2 degrees from the zenith", 0.3F, 0.0F, 0.3F, 3.0e-3F, false},
      {"on the meridian", 0.8F, 0.0F, 0.3F, 0.0F, false},
      {"just above the horizon", 0.5F, 0.0F, 0.0F, full_turn / 4 - 1.0e-6F, false},
      {"latitude beyond 2^31", 3.0e9F, 0.0F, 0.3F, 2.0F, true},
      {"hour term beyond 2^31", 0.5F, -3.0e9F, 0.3F, 2.0F, true},
      {"hour term beyond the rough range", 0.5F, -2000.0F, 0.3F, 2.0F, false},
  };
  FallBacks f;
  for (const Case& c : cases) {
    const StationAngles station = station_angles(c.latitude_rad, c.longitude_rad);
    const ChainOutcome full = full_chain(station, c.declination, c.gha);
    EXPECT_EQ(double_chain(station, c.declination, c.gha, f), full) << c.name;
    // Equal outcomes alone could hide a case that no longer fails, or one that fails in both
    // chains by mistake, so the expected failure is pinned separately.
    EXPECT_EQ(full.failed, c.fails) << c.name;
  }
  // A grid of stations, declinations and hour angles, the hour angle stepped
  // finely; it must meet values the double path leaves to the extended steps
  // (a rounding boundary near the estimate, a pole) as well as values it
  // decides.
  f = {};
  long compared = 0;
  for (int lat = -90; lat <= 90; lat += 15) {
    const StationAngles station = station_angles(rad(static_cast<float>(lat)), rad(118.1F));
    for (int dec = -28; dec <= 28; dec += 7) {
      for (int g = 0; g < 7200; ++g) {
        const float gha = static_cast<float>(g) * (full_turn / 7200);
        const float d = rad(static_cast<float>(dec));
        ASSERT_EQ(double_chain(station, d, gha, f), full_chain(station, d, gha))
            << "latitude " << lat << " declination " << dec << " gha " << gha;
        ++compared;
      }
    }
  }
  EXPECT_EQ(compared, 13L * 9 * 7200);
  // Both fall-backs must occur at least once, or the grid would not test them; and fewer azimuths
  // than rows means that the double path decided at least one azimuth by itself.
  EXPECT_GT(f.elevations, 0);
  EXPECT_GT(f.azimuths, 0);
  EXPECT_LT(f.azimuths, f.rows);
}

}  // namespace
}  // namespace moontrack
