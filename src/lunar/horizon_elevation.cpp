#include "lunar/horizon_elevation.h"

#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

float hour_term_of(float longitude_rad, float gha) {
  begin_line(line::hour_term);
  return store(ext{longitude_rad} - ext{gha});
}

float elevation_sine(float declination, float hour_term, float latitude_rad) {
  begin_line(line::elevation_sine);
  return store(((cosine(latitude_rad) * cosine(hour_term)) * cosine(declination)) +
               (sine(declination) * sine(latitude_rad)));
}

float elevation_cosine(float se) {
  const ext s = se;
  begin_line(line::elevation_cosine);
  return store(square_root(1 - s * s));
}

float elevation_of(float se, float ce) {
  begin_line(line::elevation);
  return store(arctan(divide(se, ce)));
}

void horizon_elevation(MoonPosition& moon, float latitude_rad, float longitude_rad) {
  moon.hour_term = hour_term_of(longitude_rad, moon.gha);
  const float se = elevation_sine(moon.declination, moon.hour_term, latitude_rad);
  moon.elevation = elevation_of(se, elevation_cosine(se));
}

}  // namespace moontrack
