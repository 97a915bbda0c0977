// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/clock_walk.h"

#include <bit>

#include "calendar/clock_check.h"
#include "calendar/day_fraction_of.h"
#include "calendar/step_clock.h"

namespace moontrack {

ClockWalk::ClockWalk(ClockSchedule& schedule, float step_minutes)
    : schedule_(schedule), step_minutes_(step_minutes) {
  const auto bits = std::bit_cast<std::uint32_t>(step_minutes);
  replay_ = schedule.complete && schedule.step_bits == bits;
  recording_ = !replay_;
  if (recording_) {
    schedule.complete = false;
    schedule.step_bits = bits;
    schedule.rows.clear();
  }
}

bool ClockWalk::walk_next_row() {
  // The row at 2400 is the day's last. The day-end test alone would not
  // always end the day after it: the clock past 2400 and its overshoot are
  // rounded to floats, so for increments such as 2.7 or 13.7 the overshoot
  // comes out a little short of one step and the test would clamp to 2400
  // again, for ever; an increment too small to move a float clock near 2400
  // would stay there.
  const ClockCheck check = clock_check(hhmm_, step_minutes_);
  if (check == ClockCheck::day_over || end_row_done_) {
    if (recording_) schedule_.complete = true;
    return false;
  }
  const bool clamped = check == ClockCheck::clamp_to_end;
  if (clamped) {
    begin_line(line::clock_clamp);
    hhmm_ = end_hhmm;
  }
  day_fraction_ = day_fraction_of(hhmm_);
  if (recording_) {
    if (schedule_.rows.size() < ClockSchedule::max_rows) {
      schedule_.rows.push_back({hhmm_, day_fraction_, clamped});
    } else {
      recording_ = false;
      schedule_.rows.clear();
      schedule_.rows.shrink_to_fit();
    }
  }
  return true;
}

void ClockWalk::walk_step() {
  end_row_done_ = hhmm_ == end_hhmm;
  hhmm_ = step_clock(hhmm_, step_minutes_);
}

}  // namespace moontrack
