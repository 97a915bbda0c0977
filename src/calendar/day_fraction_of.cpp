// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/day_fraction_of.h"

#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

// Splits the clock time into hours and minutes, then scales each: 1230 becomes 30 / 1440 + 12 /
// 24.
float day_fraction_of(float hhmm) {
  begin_line(line::day_fraction);
  const ext hours = floor_of(divide(hhmm, 100));
  return store(divide(ext{hhmm} - hours * 100, 1440) + divide(hours, 24));
}

}  // namespace moontrack
