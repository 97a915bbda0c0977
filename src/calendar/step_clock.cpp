// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/step_clock.h"

#include "calendar/minutes_of.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

// Goes through plain minutes so that the carry works: 1150 plus 20 is 710 + 20 = 730 minutes, 12
// hours and 10, so 1210.
float step_clock(float hhmm, float step_minutes) {
  begin_line(line::clock_step);
  const float total = store(ext{minutes_of(hhmm)} + step_minutes);
  const ext hours = floor_of(divide(total, 60));
  return store(hours * 100 + (ext{total} - hours * 60));
}

}  // namespace moontrack
