// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the rotator turns, measured from its readings in its own (real)
// time, axis by axis, so that it can be sent ahead of the Moon early enough
// to be there when it rises. Until an axis has been seen to move far enough
// for a measurement, a slow default stands for it: arriving early costs
// nothing, arriving late misses the rise.
#pragma once

#include <optional>

#include "rotator/rotator_types.h"

namespace moontrack::rotator {

// The speeds assumed before any is measured (degrees a second): slower than
// the common azimuth-elevation rotators.
inline constexpr double default_az_speed_deg_s = 1.0;
inline constexpr double default_el_speed_deg_s = 0.5;

class SlewSpeed {
 public:
  // Given: a reading `position` at `device_s` (the rotator's time, seconds,
  // any origin; later than the one before).
  // Notes: 1. An axis is measured over the span from a reading to the first
  // one at least 5 degrees away (so that whole-degree readings err by at
  // most a fifth), within 10 s; an axis that moves less in that time is
  // resting or creeping and its span starts again.
  // 2. The fastest span of each axis stands: a span in which the axis
  // stopped or started only makes it look slower.
  void observe(double device_s, const AzEl& position);

  // The measured speeds, or the defaults where none is measured yet
  // (degrees a second).
  double az_deg_s() const { return az_.speed.value_or(default_az_speed_deg_s); }
  double el_deg_s() const { return el_.speed.value_or(default_el_speed_deg_s); }

  // Given: the positions `from` and `to`.
  // Returns: the seconds (rotator's time) the rotator needs between them at
  // the speeds above, the slower axis deciding, with a margin for starting,
  // stopping and a controller's reply: a quarter more and 10 s.
  double seconds_between(const AzEl& from, const AzEl& to) const;

 private:
  struct Axis {
    std::optional<double> speed;
    double from_s = 0.0;
    double from_deg = 0.0;
    bool started = false;
    void observe(double device_s, double deg);
  };
  Axis az_;
  Axis el_;
};

}  // namespace moontrack::rotator
