// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/greenwich_hour_angle.h"

#include "lunar/angle_constants.h"
#include "lunar/lunar_constants.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

float sidereal_base(float days_at_0h) {
  begin_line(line::sidereal_base);
  return store(ext{days_at_0h} * ext{sidereal_gain_per_day});
}

float unreduced_sidereal_hours(float day_fraction, float g0) {
  const ext day = hours_per_day;
  begin_line(line::sidereal_hours);
  return store((ext{day_fraction} * ext{sidereal_hours_per_day} + ext{sidereal_at_epoch}) +
               (ext{g0} - floor_of(divide(g0, day)) * day));
}

float reduce_sidereal_hours(float hours) {
  const ext day = hours_per_day;
  begin_line(line::sidereal_reduce);
  return store(ext{hours} - floor_of(divide(hours, day)) * day);
}

float raw_hour_angle(float sidereal_hours, float right_ascension) {
  begin_line(line::gha_raw);
  return store(divide(sidereal_hours, hours_per_day) * ext{full_turn} - ext{right_ascension});
}

float hour_angle_in_range(float raw) {
  begin_line(line::gha_range);
  return raw < 0.0F ? store(ext{raw} + ext{full_turn}) : raw;
}

float greenwich_hour_angle(float days_at_0h, float day_fraction, float right_ascension) {
  const float g0 = sidereal_base(days_at_0h);
  const float hours = reduce_sidereal_hours(unreduced_sidereal_hours(day_fraction, g0));
  return hour_angle_in_range(raw_hour_angle(hours, right_ascension));
}

}  // namespace moontrack
