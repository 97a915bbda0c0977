// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/day_number.h"

#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {
namespace {

// January and February belong to the year before: counted from 1853, from 1852 otherwise.
constexpr float base_year_early = 1853.0F;
constexpr float base_year_late = 1852.0F;
constexpr float days_per_year = 365.0F;
constexpr float days_per_month = 30.0F;
// From the 11th leap period on (1 March 1896) the non-leap 1900 costs a day.
constexpr float century_fix_from = 11.0F;
// Day count of the epoch 1900 January 0.5 UT on this count's own scale.
constexpr float epoch_day_count = 17472.5F;

float century_fix_for(float year, float base_year) {
  return floor_of(divide(ext{year} - base_year, 4)) < century_fix_from ? 0.0F : -1.0F;
}

}  // namespace

float day_number(float month, float day, float year) {
  float date_part = 0.0F;
  float leap_part = 0.0F;
  begin_line(line::day_number_branch);
  if (month < 3.0F) {
    begin_line(line::century_fix_early);
    const float century_fix = century_fix_for(year, base_year_early);
    begin_line(line::day_number_early);
    date_part = store((ext{year} - base_year_early) * days_per_year + day +
                      (ext{month} + 9) * days_per_month + floor_of(divide(ext{month} + 10, 2)));
    begin_line(line::leap_part_early);
    leap_part = store(floor_of(divide(ext{year} - base_year_early, 4)) + 1 + century_fix);
  } else {
    begin_line(line::century_fix_late);
    const float century_fix = century_fix_for(year, base_year_late);
    begin_line(line::odd_month_fix);
    const float odd_month_fix = (month == 9.0F || month == 11.0F) ? 1.0F : 0.0F;
    begin_line(line::day_number_late);
    date_part = store((ext{year} - base_year_late) * days_per_year + day +
                      (ext{month} - 3) * days_per_month + floor_of(divide(ext{month} - 2, 2)));
    begin_line(line::leap_part_late);
    leap_part = store((floor_of(divide(ext{year} - base_year_late, 4)) + century_fix) + odd_month_fix);
  }
  begin_line(line::day_count);
  const float day_count = store(ext{date_part} + leap_part);
  begin_line(line::days_at_0h);
  return store(ext{day_count} - epoch_day_count);
}

}  // namespace moontrack
