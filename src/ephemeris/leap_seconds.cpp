// SPDX-License-Identifier: GPL-3.0-or-later
#include "ephemeris/leap_seconds.h"

#include "ephemeris/erfa_calls.h"

namespace moontrack {

// A date that ERFA rejects gives false, because the wrapped call returns false on errors.
bool day_ends_in_leap_second(int year, int month, int day) {
  return ends_in_leap_second(year, month, day);
}

}  // namespace moontrack
