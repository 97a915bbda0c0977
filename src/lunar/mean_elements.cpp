// SPDX-License-Identifier: GPL-3.0-or-later
#include "lunar/mean_elements.h"

#include "lunar/turns_to_rad.h"
#include "numeric/checked_arith.h"
#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

// Forms each angle in two steps: a linear turn count, rounded to float, then its fraction scaled
// to radians by turns_to_rad.
float element_turns(float days_since_epoch, const MeanElementRate& element) {
  // Both factors are widened before multiplying; a plain float times double would round the
  // product to double first and could change the stored float.
  return store(ext{days_since_epoch} * ext{element.turns_per_day} + ext{element.turns_at_epoch});
}

MeanElements mean_elements(float days_since_epoch) {
  MeanElements e;
  begin_line(line::mean_longitude);
  // Ten days after the epoch the count is 0.366011 + 0.751213 = 1.117224 turns, of which
  // turns_to_rad keeps 0.117224.
  e.mean_longitude = turns_to_rad(element_turns(days_since_epoch, mean_longitude_rate));
  begin_line(line::mean_anomaly);
  e.mean_anomaly = turns_to_rad(element_turns(days_since_epoch, mean_anomaly_rate));
  begin_line(line::sun_mean_anomaly);
  e.sun_mean_anomaly = turns_to_rad(element_turns(days_since_epoch, sun_mean_anomaly_rate));
  begin_line(line::mean_elongation);
  e.mean_elongation = turns_to_rad(element_turns(days_since_epoch, mean_elongation_rate));
  begin_line(line::arg_latitude);
  e.arg_latitude = turns_to_rad(element_turns(days_since_epoch, arg_latitude_rate));
  return e;
}

}  // namespace moontrack
