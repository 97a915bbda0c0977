// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/below_horizon_bound.h"

#include <cmath>

#include "lunar/angle_constants.h"
#include "lunar/lunar_constants.h"
#include "lunar/rough_trig.h"

namespace moontrack {

// Why the test is safe.
//
// The series. The stored mean longitude l is (T - floor T) * full_turn with T
// the stored float of d * rate + T0. The longitude series adds eight terms
// amplitude * rad_per_deg * sine to l with four stores, so the stored
// longitude lambda is within a = (sum of the amplitudes) * rad_per_deg plus
// four half-units of the last place (below 8, each under 2.4e-7) of l; the
// latitude beta is within b = (5.144 + 0.146) * rad_per_deg plus a rounding.
// The Moon's direction (lambda, beta) is then within D, cos D = cos a cos b,
// of the ecliptic point P = (l, 0): about 0.1798 radians.
//
// The equatorial and horizon steps turn an ecliptic direction into the
// elevation sine with float stores (the declination's sine, the declination,
// the right ascension's parts and quadrant, the sidereal hours, the hour
// angle, the hour term), each off by under 5e-7 radians, with full_turn for
// 2 pi where a turn is added (5e-6 a turn), and an obliquity whose sine and
// cosine are floats (off a rotation by 1e-7): less than 1e-4 radians in all,
// the allowance `rounding` below. They keep angles, so the elevation the
// stored values give is within D + 1e-4 of the elevation of P.
//
// The estimate of l. T computed in double differs from the stored T by at
// most half a float unit of T plus 1e-16 |T|; full_turn times one float
// unit of the largest T of the day covers it. Where the two T lie on either
// side of a whole turn, l differs by full_turn, 5e-6 from a true turn.
//
// The instants of one count. Instants whose day count rounds to the same
// float c have day fractions within one unit of c's last place of each
// other; the hour angle then differs by at most that many days of sidereal
// rotation, 24.06576 / 24 * full_turn radians a day. The test at the first
// instant of a count covers the others with this spread.
//
// So with U the sum and A = U + 0.01, an elevation sine of P (computed in
// double with the rough sines and cosines of rough_trig.h, l within 7 and
// the hour term within 1007 radians, error below 1e-12, which moves the
// angle by under 1e-11 there) in [-cos A, -sin A] puts the stored values'
// elevation in [-pi/2 + 0.01, -0.01] (less 1e-11): the extended sine that elevation_sine
// stores is within 1e-6 of it, strictly between -1 + 2^-25 and -2^-149, and
// is stored as a float strictly between -1 and 0: the case in which
// horizon_elevation_for_rows stores no elevation and selects no row.
//
// Nothing on the way can fail for such an instant. The day counts here are
// below 2^20 in magnitude: the element stores cannot overflow, every sine
// argument of the series is below 20 in magnitude (within the trig limit),
// the declination's sine is below sin(5.3 + 23.5 degrees) so its square
// root and cosine are not zero, and the right ascension's cosine part is
// not zero: lambda lies in [-0.16, 6.45], where the floats nearest pi/2 and
// 3 pi/2 are more than 1e-8 from them, so |cos lambda| > 1e-8 and the part,
// at least 0.99 times that, is a normal float. The sidereal
// steps divide by 24 and take floors of small values. The station's
// latitude is within the trig limit and its longitude within 1000 radians,
// so the hour term is too. The elevation sine being in (-1, 0), the cosine
// and arctangent steps cannot fail (see horizon_elevation.cpp).
namespace {

constexpr double full_turn_d = full_turn;
constexpr double rounding = 1.0e-4;
constexpr double margin = 0.01;
constexpr double count_limit = 1048576.0;  // 2^20 days
constexpr double longitude_limit = 1000.0;

// One unit in the last place of a float of magnitude at most x (x >= 1).
double float_unit(double x) {
  int e = 0;
  (void)std::frexp(x, &e);
  return std::ldexp(1.0, e - 24);
}

}  // namespace

double series_radius() {
  const double deg = rad_per_deg;
  const double lon_sum = double{lon_variation} + double{lon_centre} + double{lon_evection} +
                         double{lon_annual} + double{lon_centre_2} + double{lon_reduction} +
                         double{lon_2m_2d} + double{lon_s_2d_m};
  const double a = lon_sum * deg + 4 * 2.4e-7 + 1e-9;
  const double b = (double{lat_main} + double{lat_f_2d}) * deg + 1e-8;
  return std::acos(std::cos(a) * std::cos(b)) + 1e-9;
}

HorizonBoundDay horizon_bound_day(const StationAngles& station, float days_at_0h,
                                  const SiderealDay& sidereal) {
  HorizonBoundDay day;
  const double d = days_at_0h;
  const double lon = station.longitude_rad;
  if (!station.latitude.in_range || !station.rough_latitude.usable) return day;
  if (!(std::fabs(d) <= count_limit) || !(std::fabs(lon) <= longitude_limit)) return day;
  const double largest_count = std::fabs(d) + 2.0;
  const double largest_turns = largest_count * mean_longitude_rate.turns_per_day + 1.0;
  const double hour_spread =
      float_unit(largest_count) * (double{sidereal_hours_per_day} / 24.0) * full_turn_d * 1.001;
  const double longitude_error = full_turn_d * float_unit(largest_turns) + 6e-6;
  const double a = series_radius() + hour_spread + longitude_error + rounding + margin;
  if (!(a < 0.6)) return day;
  const double g0 = sidereal.g0;
  day.usable = true;
  day.sin_lat = station.rough_latitude.sin;
  day.cos_lat = station.rough_latitude.cos;
  day.longitude = lon;
  day.g0_in_day = g0 - std::floor(g0 / 24.0) * 24.0;
  day.upper = -std::sin(a);
  day.lower = -std::cos(a);
  return day;
}

bool count_certainly_below(const HorizonBoundDay& day, float days_since_epoch,
                           float day_fraction) {
  if (!day.usable) return false;
  const double turns = double{days_since_epoch} * mean_longitude_rate.turns_per_day +
                       double{mean_longitude_rate.turns_at_epoch};
  const double l = (turns - std::floor(turns)) * full_turn_d;
  double hours = double{day_fraction} * double{sidereal_hours_per_day} +
                 double{sidereal_at_epoch} + day.g0_in_day;
  hours -= std::floor(hours / 24.0) * 24.0;
  // The hour term is longitude - (hours / 24 * full_turn - ra); for P,
  // cos dec cos ra = cos l, cos dec sin ra = cos e sin l, sin dec = sin e sin l.
  const double theta = day.longitude - hours / 24.0 * full_turn_d;
  const RoughPair of_l = rough_sin_cos_of(l);
  const RoughPair of_t = rough_sin_cos_of(theta);
  const double sin_l = of_l.sin;
  const double cos_l = of_l.cos;
  const double sin_t = of_t.sin;
  const double cos_t = of_t.cos;
  const double se = day.sin_lat * (double{sin_obliquity} * sin_l) +
                    day.cos_lat * (cos_l * cos_t - double{cos_obliquity} * sin_l * sin_t);
  return se <= day.upper && se >= day.lower;
}

}  // namespace moontrack
