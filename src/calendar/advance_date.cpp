// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/advance_date.h"

#include <cstddef>
#include <cstdint>

#include "calendar/month_length.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

// Tries the cases in order, returning as soon as the day has moved, so the month changes only when
// neither day step applied. 30 April fails 30 > 30 and becomes 1 May.
void advance_date(float& month, float& day, float& year) {
  begin_line(line::advance_date);
  begin_line(line::month_length_lookup);
  const std::int16_t index = to_int16(month);
  if (index < 0 || index >= static_cast<std::int16_t>(month_length.size())) {
    raise_failure(FailureMessage::subscript_out_of_range);
  }
  if (month_length[static_cast<std::size_t>(index)] > day) {
    day = store(ext{day} + 1);
    return;
  }
  begin_line(line::leap_day_test);
  // For 2024 the quotient 506 has no fraction, so 28 February goes to 29; from 29 this test fails
  // and March follows.
  if (month == 2.0F && divide(year, 4) - floor_of(divide(year, 4)) <= 0 && day == 28.0F) {
    day = store(ext{day} + 1);
    return;
  }
  begin_line(line::next_month);
  day = 1.0F;
  if (month < 12.0F) {
    month = store(ext{month} + 1);
  } else {
    month = 1.0F;
    year = store(ext{year} + 1);
  }
}

}  // namespace moontrack
