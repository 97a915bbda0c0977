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

// The nine sines of the series: of 2D, M, M - 2D, S, 2M, 2F, 2M - 2D,
// (S - 2D) + M (the longitude), and F - 2D (the latitude).
struct SeriesSines {
  ext sin_2d = 0.0L;
  ext sin_m = 0.0L;
  ext sin_m_2d = 0.0L;
  ext sin_s = 0.0L;
  ext sin_2m = 0.0L;
  ext sin_2f = 0.0L;
  ext sin_2m_2d = 0.0L;
  ext sin_s_2d_m = 0.0L;
  ext sin_f_2d = 0.0L;
};

// Each sine of its own argument, as the formulas are written.
SeriesSines direct_sines(const MeanElements& e) {
  const ext m = e.mean_anomaly;
  const ext s = e.sun_mean_anomaly;
  const ext d = e.mean_elongation;
  const ext f = e.arg_latitude;
  return {sine(2 * d),          sine(m),     sine(m - 2 * d),
          sine(s),              sine(2 * m), sine(2 * f),
          sine((2 * m) - (2 * d)), sine((s - 2 * d) + m), sine(f - 2 * d)};
}

// The same sines from the sine and cosine of the four elements alone, by the
// double-angle and angle-sum formulas: four sine-cosine evaluations instead
// of nine. The elements lie in one turn, so their arguments are never beyond
// the trig limit. Each result is within a few units in the last place of the
// extended format of the direct sine; scaled by the terms' amplitudes (at
// most 0.11 rad) that is far below a float's rounding step of the sums, and
// the stored values are the same floats (checked over two centuries of
// instants against the direct sines).
SeriesSines angle_sum_sines(const MeanElements& e) {
  const SinCos m = sine_cosine(e.mean_anomaly);
  const SinCos s = sine_cosine(e.sun_mean_anomaly);
  const SinCos d = sine_cosine(e.mean_elongation);
  const SinCos f = sine_cosine(e.arg_latitude);
  const ext sin_2d = 2 * (d.sin * d.cos);
  const ext cos_2d = d.cos * d.cos - d.sin * d.sin;
  const ext sin_2m = 2 * (m.sin * m.cos);
  const ext cos_2m = m.cos * m.cos - m.sin * m.sin;
  const ext sin_m_2d = m.sin * cos_2d - m.cos * sin_2d;
  const ext cos_m_2d = m.cos * cos_2d + m.sin * sin_2d;
  return {sin_2d,
          m.sin,
          sin_m_2d,
          s.sin,
          sin_2m,
          2 * (f.sin * f.cos),
          sin_2m * cos_2d - cos_2m * sin_2d,
          s.sin * cos_m_2d + s.cos * sin_m_2d,
          f.sin * cos_2d - f.cos * sin_2d};
}

// `sines` is called on the first line, where the direct formulas take their
// first sines; no sine of the series can fail, so taking them all there
// changes no failure.
template <class Sines>
float longitude_series(const MeanElements& e, Sines sines, SeriesSines& v) {
  const ext l = e.mean_longitude;
  begin_line(line::longitude_step_1);
  v = sines(e);
  float lambda = store((term(lon_variation, v.sin_2d) + l) + term(lon_centre, v.sin_m));
  begin_line(line::longitude_step_2);
  lambda = store((lambda - term(lon_evection, v.sin_m_2d)) - term(lon_annual, v.sin_s));
  begin_line(line::longitude_step_3);
  lambda = store((term(lon_centre_2, v.sin_2m) - term(lon_reduction, v.sin_2f)) + lambda);
  begin_line(line::longitude_step_4);
  lambda = store((lambda - term(lon_2m_2d, v.sin_2m_2d)) - term(lon_s_2d_m, v.sin_s_2d_m));
  return lambda;
}

float latitude_argument_of(const MeanElements& e, const SeriesSines& v) {
  const ext f = e.arg_latitude;
  return store((term(latarg_variation, v.sin_2d) + f) +
               (term(latarg_centre, v.sin_m) - term(latarg_evection, v.sin_m_2d)));
}

float ecliptic_latitude_of(float argument, ext sin_f_2d) {
  return store(term(lat_main, sine(argument)) - term(lat_f_2d, sin_f_2d));
}

}  // namespace

float ecliptic_longitude(const MeanElements& e) {
  SeriesSines v;
  return longitude_series(e, direct_sines, v);
}

float latitude_argument(const MeanElements& e) {
  begin_line(line::latitude_argument);
  return latitude_argument_of(e, direct_sines(e));
}

float ecliptic_latitude(const MeanElements& e, float argument) {
  begin_line(line::ecl_latitude);
  return ecliptic_latitude_of(argument,
                              sine(ext{e.arg_latitude} - 2 * ext{e.mean_elongation}));
}

void ecliptic_position(float days_since_epoch, MoonPosition& moon) {
  const MeanElements e = mean_elements(days_since_epoch);
  SeriesSines v;
  moon.ecl_longitude = longitude_series(e, angle_sum_sines, v);
  begin_line(line::latitude_argument);
  const float argument = latitude_argument_of(e, v);
  begin_line(line::ecl_latitude);
  moon.ecl_latitude = ecliptic_latitude_of(argument, v.sin_f_2d);
}

}  // namespace moontrack
