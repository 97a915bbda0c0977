// SPDX-License-Identifier: GPL-3.0-or-later
#include "calendar/minutes_of.h"

#include "numeric/checked_arith.h"

namespace moontrack {

// Splits hhmm at the hundreds: 1230 is 12 hours and 30, so 750.
float minutes_of(float hhmm) {
  const ext hours = floor_of(divide(hhmm, 100));
  return store((ext{hhmm} - hours * 100) + hours * 60);
}

}  // namespace moontrack
