#include "lunar/horizon_azimuth.h"

#include "lunar/quotient_arctan.h"
#include "lunar/resolve_quadrant.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

float azimuth_cos_part(float declination, float elevation, float latitude_rad) {
  begin_line(line::azimuth_cos_part);
  const float c =
      store(divide(sine(declination), cosine(latitude_rad) * cosine(elevation)));
  begin_line(line::azimuth_cos_correct);
  return store(ext{c} - divide(sine(latitude_rad), cosine(latitude_rad)) *
                            divide(sine(elevation), cosine(elevation)));
}

float azimuth_sin_part(float declination, float hour_term, float latitude_rad) {
  begin_line(line::azimuth_sa);
  const ext sa = store((sine(latitude_rad) * sine(declination)) +
                       ((cosine(latitude_rad) * cosine(declination)) * cosine(hour_term)));
  begin_line(line::azimuth_sin_part);
  return store(divide(sine(hour_term) * cosine(declination), square_root(1 - sa * sa)));
}

float horizon_azimuth(float declination, float hour_term, float elevation, float latitude_rad) {
  const float cos_part = azimuth_cos_part(declination, elevation, latitude_rad);
  const float sin_part = azimuth_sin_part(declination, hour_term, latitude_rad);
  begin_line(line::azimuth);
  return resolve_quadrant(quotient_arctan(sin_part, cos_part), cos_part);
}

}  // namespace moontrack
