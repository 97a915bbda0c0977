#include "lunar/ecliptic_position.h"

#include "lunar/angle_constants.h"
#include "lunar/lunar_constants.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {
namespace {

// (amplitude in degrees * rad_per_deg) * sin(argument), in extended precision.
ext term(float amplitude_deg, ext argument) {
  return (ext{amplitude_deg} * ext{rad_per_deg}) * sine(argument);
}

}  // namespace

float ecliptic_longitude(const MeanElements& e) {
  const ext l = e.mean_longitude;
  const ext m = e.mean_anomaly;
  const ext s = e.sun_mean_anomaly;
  const ext d = e.mean_elongation;
  const ext f = e.arg_latitude;

  begin_line(line::longitude_step_1);
  float lambda = store((term(lon_variation, 2 * d) + l) + term(lon_centre, m));
  begin_line(line::longitude_step_2);
  lambda = store((lambda - term(lon_evection, m - 2 * d)) - term(lon_annual, s));
  begin_line(line::longitude_step_3);
  lambda = store((term(lon_centre_2, 2 * m) - term(lon_reduction, 2 * f)) + lambda);
  begin_line(line::longitude_step_4);
  lambda = store((lambda - term(lon_2m_2d, (2 * m) - (2 * d))) -
                 term(lon_s_2d_m, (s - 2 * d) + m));
  return lambda;
}

float latitude_argument(const MeanElements& e) {
  const ext m = e.mean_anomaly;
  const ext d = e.mean_elongation;
  const ext f = e.arg_latitude;
  begin_line(line::latitude_argument);
  return store((term(latarg_variation, 2 * d) + f) +
               (term(latarg_centre, m) - term(latarg_evection, m - 2 * d)));
}

float ecliptic_latitude(const MeanElements& e, float argument) {
  begin_line(line::ecl_latitude);
  return store(term(lat_main, argument) -
               term(lat_f_2d, ext{e.arg_latitude} - 2 * ext{e.mean_elongation}));
}

void ecliptic_position(float days_since_epoch, MoonPosition& moon) {
  const MeanElements e = mean_elements(days_since_epoch);
  moon.ecl_longitude = ecliptic_longitude(e);
  moon.ecl_latitude = ecliptic_latitude(e, latitude_argument(e));
}

}  // namespace moontrack
