// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/clock_check.h"

#include "calendar/minutes_of.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

// Sorts a clock time by its minutes past 2400: with a 30-minute step, 2400 is in_day, 2410 is
// clamp_to_end and 2430, a whole step over, is day_over.
ClockCheck clock_check(float hhmm, float step_minutes) {
  begin_line(line::clock_check);
  const float beyond = store(ext{minutes_of(hhmm)} - minutes_of(end_hhmm));
  if (beyond <= 0.0F) return ClockCheck::in_day;
  if (ext{beyond} - step_minutes < 0) return ClockCheck::clamp_to_end;
  return ClockCheck::day_over;
}

}  // namespace moontrack
