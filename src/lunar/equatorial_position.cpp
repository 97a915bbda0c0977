// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/equatorial_position.h"

#include "lunar/lunar_constants.h"
#include "lunar/quotient_arctan.h"
#include "lunar/resolve_quadrant.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

// The line is started before checked() looks at the arguments, so an angle beyond the trig limit
// is reported on this formula's line, although its sine and cosine were taken earlier.
float sin_declination_of(const SinCos& longitude, const SinCos& latitude) {
  begin_line(line::sin_declination);
  const SinCos& l = checked(longitude);
  const SinCos& b = checked(latitude);
  return store((b.cos * l.sin) * ext{sin_obliquity} + b.sin * ext{cos_obliquity});
}

float ra_cos_part(const SinCos& longitude, const SinCos& latitude, const SinCos& declination) {
  begin_line(line::ra_cos_part);
  const SinCos& l = checked(longitude);
  const SinCos& b = checked(latitude);
  return store(divide(b.cos * l.cos, checked(declination).cos));
}

float ra_sin_part(const SinCos& longitude, const SinCos& latitude, const SinCos& declination) {
  begin_line(line::ra_sin_part);
  const SinCos& l = checked(longitude);
  const SinCos& b = checked(latitude);
  return store(divide((b.cos * l.sin) * ext{cos_obliquity} - b.sin * ext{sin_obliquity},
                      checked(declination).cos));
}

// Both sine_cosine calls run before the formula's line starts; a bad argument surfaces only at
// checked() in the overload called here.
float sin_declination_of(float ecl_longitude, float ecl_latitude) {
  return sin_declination_of(sine_cosine(ecl_longitude), sine_cosine(ecl_latitude));
}

float declination_of(float sin_declination) {
  const ext s = sin_declination;
  begin_line(line::declination);
  // For s = 0.5 the root is sqrt(0.75) = 0.8660, the quotient 0.5774 and the arctangent 0.5236
  // rad, or 30 degrees.
  return store(arctan(divide(s, square_root(1 - s * s))));
}

float ra_cos_part(float ecl_longitude, float ecl_latitude, float declination) {
  return ra_cos_part(sine_cosine(ecl_longitude), sine_cosine(ecl_latitude),
                     sine_cosine(declination));
}

float ra_sin_part(float ecl_longitude, float ecl_latitude, float declination) {
  return ra_sin_part(sine_cosine(ecl_longitude), sine_cosine(ecl_latitude),
                     sine_cosine(declination));
}

void equatorial_position(MoonPosition& moon, SinCos& declination) {
  const SinCos longitude = sine_cosine(moon.ecl_longitude);
  const SinCos latitude = sine_cosine(moon.ecl_latitude);
  moon.sin_declination = sin_declination_of(longitude, latitude);
  moon.declination = declination_of(moon.sin_declination);
  // Taken from the stored float, so it must follow the store above; both right ascension parts
  // divide by this cosine, and the caller receives the same pair.
  declination = sine_cosine(moon.declination);
  const float cos_part = ra_cos_part(longitude, latitude, declination);
  const float sin_part = ra_sin_part(longitude, latitude, declination);
  begin_line(line::ra_arctan);
  const float q = quotient_arctan(sin_part, cos_part);
  begin_line(line::right_ascension);
  // The quotient alone loses the quadrant: parts (0.6, 0.8) and (-0.6, -0.8) both give 0.75. The
  // sign of cos_part tells them apart, so it is passed along with q.
  moon.right_ascension = resolve_quadrant(q, cos_part);
}

void equatorial_position(MoonPosition& moon) {
  SinCos declination;
  equatorial_position(moon, declination);
}

}  // namespace moontrack
