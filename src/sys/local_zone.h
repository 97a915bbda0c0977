// SPDX-License-Identifier: GPL-3.0-or-later
// The system's time zone (TZ, else the system's own), for showing a local
// time beside UTC. The time itself is worked out by the caller from UTC and
// the offset, so the local time shown is the same instant to the second.
#pragma once

#include <string>

namespace moontrack::sys {

struct LocalZone {
  long offset_s = 0;  // local time minus UTC (s)
  std::string name;   // the zone's abbreviation ("CET"), may be empty
};

// Given: Unix seconds. Returns: the system zone's offset and abbreviation
// at that instant (localtime_r); UTC with an empty name when the instant
// cannot be converted.
LocalZone local_zone(double unix_seconds);

}  // namespace moontrack::sys
