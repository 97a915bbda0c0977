#include "lunar/equatorial_position.h"

#include "lunar/lunar_constants.h"
#include "lunar/quotient_arctan.h"
#include "lunar/resolve_quadrant.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

float sin_declination_of(float ecl_longitude, float ecl_latitude) {
  begin_line(line::sin_declination);
  return store((cosine(ecl_latitude) * sine(ecl_longitude)) * ext{sin_obliquity} +
               sine(ecl_latitude) * ext{cos_obliquity});
}

float declination_of(float sin_declination) {
  const ext s = sin_declination;
  begin_line(line::declination);
  return store(arctan(divide(s, square_root(1 - s * s))));
}

float ra_cos_part(float ecl_longitude, float ecl_latitude, float declination) {
  begin_line(line::ra_cos_part);
  return store(divide(cosine(ecl_latitude) * cosine(ecl_longitude), cosine(declination)));
}

float ra_sin_part(float ecl_longitude, float ecl_latitude, float declination) {
  begin_line(line::ra_sin_part);
  return store(divide((cosine(ecl_latitude) * sine(ecl_longitude)) * ext{cos_obliquity} -
                          sine(ecl_latitude) * ext{sin_obliquity},
                      cosine(declination)));
}

void equatorial_position(MoonPosition& moon) {
  moon.sin_declination = sin_declination_of(moon.ecl_longitude, moon.ecl_latitude);
  moon.declination = declination_of(moon.sin_declination);
  const float cos_part = ra_cos_part(moon.ecl_longitude, moon.ecl_latitude, moon.declination);
  const float sin_part = ra_sin_part(moon.ecl_longitude, moon.ecl_latitude, moon.declination);
  begin_line(line::ra_arctan);
  const float q = quotient_arctan(sin_part, cos_part);
  begin_line(line::right_ascension);
  moon.right_ascension = resolve_quadrant(q, cos_part);
}

}  // namespace moontrack
