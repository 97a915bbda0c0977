// SPDX-License-Identifier: GPL-3.0-or-later
#include "sys/local_zone.h"

#include <cmath>
#include <ctime>

namespace moontrack::sys {

// Looks up the zone through localtime_r, returning the untouched defaults if that fails.
LocalZone local_zone(double unix_seconds) {
  LocalZone z;
  // Floor keeps instants before 1970 in their own second: -0.5 becomes -1, where a bare cast gives
  // 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(unix_seconds));
  std::tm tm{};
  if (localtime_r(&t, &tm) == nullptr) return z;
  z.offset_s = tm.tm_gmtoff;
  if (tm.tm_zone != nullptr) z.name = tm.tm_zone;
  return z;
}

}  // namespace moontrack::sys
