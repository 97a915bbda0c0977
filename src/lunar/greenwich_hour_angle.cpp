// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/greenwich_hour_angle.h"

#include "lunar/angle_constants.h"
#include "lunar/lunar_constants.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

namespace {

// Turns a day count, a day fraction and a right ascension into an hour angle. The day's term and
// the instant's term are summed as sidereal hours, reduced to one day, scaled to a turn and
// lowered by the right ascension. Stage results pass through store before the next stage reads
// them, so merging stages could change the last bits.
float sidereal_base_of(float days_at_0h) { return store(ext{days_at_0h} * ext{sidereal_gain_per_day}); }

ext g0_in_day_of(float g0) {
  const ext day = hours_per_day;
  // Floor, unlike truncation, also brings a negative g0 into the day: -5 gives -5 + 24 = 19.
  return ext{g0} - floor_of(divide(g0, day)) * day;
}

float sidereal_hours_of(float day_fraction, ext g0_in_day) {
  return store((ext{day_fraction} * ext{sidereal_hours_per_day} + ext{sidereal_at_epoch}) + g0_in_day);
}

}  // namespace

float sidereal_base(float days_at_0h) {
  begin_line(line::sidereal_base);
  return sidereal_base_of(days_at_0h);
}

float unreduced_sidereal_hours(float day_fraction, float g0) {
  begin_line(line::sidereal_hours);
  return sidereal_hours_of(day_fraction, g0_in_day_of(g0));
}

float reduce_sidereal_hours(float hours) {
  const ext day = hours_per_day;
  begin_line(line::sidereal_reduce);
  // The sum can pass two days: 24.06576 + 6.64606 + 23 = 53.71182 has floor 2 and leaves 5.71182.
  return store(ext{hours} - floor_of(divide(hours, day)) * day);
}

float raw_hour_angle(float sidereal_hours, float right_ascension) {
  begin_line(line::gha_raw);
  return store(divide(sidereal_hours, hours_per_day) * ext{full_turn} - ext{right_ascension});
}

float hour_angle_in_range(float raw) {
  begin_line(line::gha_range);
  // One added turn is enough, since raw is no lower than minus one turn.
  return raw < 0.0F ? store(ext{raw} + ext{full_turn}) : raw;
}

SiderealDay sidereal_day(float days_at_0h) {
  const float g0 = sidereal_base_of(days_at_0h);
  return {g0, g0_in_day_of(g0)};
}

float greenwich_hour_angle(const SiderealDay& day, float day_fraction, float right_ascension) {
  // sidereal_day starts no line, so both are started here to keep the other overload's sequence.
  begin_line(line::sidereal_base);
  begin_line(line::sidereal_hours);
  const float hours = reduce_sidereal_hours(sidereal_hours_of(day_fraction, day.g0_in_day));
  return hour_angle_in_range(raw_hour_angle(hours, right_ascension));
}

float greenwich_hour_angle(float days_at_0h, float day_fraction, float right_ascension) {
  const float g0 = sidereal_base(days_at_0h);
  const float hours = reduce_sidereal_hours(unreduced_sidereal_hours(day_fraction, g0));
  return hour_angle_in_range(raw_hour_angle(hours, right_ascension));
}

}  // namespace moontrack
