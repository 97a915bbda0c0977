// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/ecliptic_position.h"

#include "lunar/angle_constants.h"
#include "lunar/lunar_constants.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {
namespace {

// (amplitude in degrees * rad_per_deg) * sine, in extended precision.
ext term(float amplitude_deg, ext sine_value) {
  return (ext{amplitude_deg} * ext{rad_per_deg}) * sine_value;
}

// The three sines the longitude series and the latitude argument share:
// computed once, on the first line that uses them.
struct SharedSines {
  ext sin_2d = 0.0L;   // sin 2D
  ext sin_m = 0.0L;    // sin M
  ext sin_m_2d = 0.0L; // sin (M - 2D)
};

SharedSines shared_sines(const MeanElements& e) {
  const ext m = e.mean_anomaly;
  const ext d = e.mean_elongation;
  return {sine(2 * d), sine(m), sine(m - 2 * d)};
}

float longitude_series(const MeanElements& e, SharedSines& shared) {
  const ext l = e.mean_longitude;
  const ext m = e.mean_anomaly;
  const ext s = e.sun_mean_anomaly;
  const ext d = e.mean_elongation;
  const ext f = e.arg_latitude;

  begin_line(line::longitude_step_1);
  shared = shared_sines(e);
  float lambda = store((term(lon_variation, shared.sin_2d) + l) + term(lon_centre, shared.sin_m));
  begin_line(line::longitude_step_2);
  lambda = store((lambda - term(lon_evection, shared.sin_m_2d)) - term(lon_annual, sine(s)));
  begin_line(line::longitude_step_3);
  lambda = store((term(lon_centre_2, sine(2 * m)) - term(lon_reduction, sine(2 * f))) + lambda);
  begin_line(line::longitude_step_4);
  lambda = store((lambda - term(lon_2m_2d, sine((2 * m) - (2 * d)))) -
                 term(lon_s_2d_m, sine((s - 2 * d) + m)));
  return lambda;
}

float latitude_argument_of(const MeanElements& e, const SharedSines& shared) {
  const ext f = e.arg_latitude;
  return store((term(latarg_variation, shared.sin_2d) + f) +
               (term(latarg_centre, shared.sin_m) - term(latarg_evection, shared.sin_m_2d)));
}

}  // namespace

float ecliptic_longitude(const MeanElements& e) {
  SharedSines shared;
  return longitude_series(e, shared);
}

float latitude_argument(const MeanElements& e) {
  begin_line(line::latitude_argument);
  return latitude_argument_of(e, shared_sines(e));
}

float ecliptic_latitude(const MeanElements& e, float argument) {
  begin_line(line::ecl_latitude);
  return store(term(lat_main, sine(argument)) -
               term(lat_f_2d, sine(ext{e.arg_latitude} - 2 * ext{e.mean_elongation})));
}

void ecliptic_position(float days_since_epoch, MoonPosition& moon) {
  const MeanElements e = mean_elements(days_since_epoch);
  SharedSines shared;
  moon.ecl_longitude = longitude_series(e, shared);
  begin_line(line::latitude_argument);
  const float argument = latitude_argument_of(e, shared);
  moon.ecl_latitude = ecliptic_latitude(e, argument);
}

}  // namespace moontrack
