// SPDX-License-Identifier: GPL-3.0-or-later
// Plain records shared by the rotator layer: positions, axis ranges, the
// operator's pointing settings and one azimuth sample of a pass.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace moontrack::rotator {

// A direction in degrees: azimuth from north through east, elevation above
// the horizon. An azimuth in a rotator's own representation may lie outside
// 0..360 (for example 370 on a 450-degree rotator).
struct AzEl {
  double az_deg = 0.0;
  double el_deg = 0.0;
};

// An inclusive range of one axis, degrees.
struct AxisRange {
  double min_deg = 0.0;
  double max_deg = 0.0;
};

// The positions a rotator may be sent to.
struct RotatorLimits {
  AxisRange az;
  AxisRange el;
};

// Seconds of each cycle of UTC time in which commands may be sent,
// inclusive; the cycle is a minute unless longer (a pair of 60-second
// periods is a 120-second cycle), counted from the hour and dividing it. A
// window whose first second is after its last runs across the cycle's end
// (55-4 of a minute: seconds 55 to 59 and 0 to 4). A station may have
// several in a cycle (25-29 and 55-59 for a 30-second period).
struct MoveWindow {
  int first_second = 0;
  int last_second = 59;
  int cycle_seconds = 60;
};

// What the operator asked for, beyond the rotator itself.
struct PointingSettings {
  AzEl offset;                            // the station's pointing correction, added to the Moon's position
  double step_deg = 1.0;                  // a new command only when an axis moved more than this
  std::vector<MoveWindow> move_windows;   // none: commands in every second
  std::optional<AxisRange> az_range;      // narrows the model's azimuth limits
  std::optional<AxisRange> el_range;      // narrows the model's elevation limits
  double min_el_deg = 0.0;                // below this the Moon is not followed
  std::optional<AzEl> park;               // where to go below min_el_deg (none: hold)
  bool park_on_exit = false;              // go to `park` before stopping at the end
  double stall_seconds = 30.0;            // no motion toward the command for this long: a warning
};

// Which rotator: a model number as Hamlib lists them, its device (a serial
// port, or host:port of a network daemon; empty: the model's default) and
// settings handed to the model before it is opened.
struct RotatorSpec {
  int model = 0;
  std::string device;
  std::vector<std::pair<std::string, std::string>> conf;
};

// The Moon at one instant of a pass (seconds of POSIX UTC time, azimuth in
// degrees 0..360, refracted elevation in degrees) and whether the DX station
// sees it too then (always false without one). The elevation and the mutual
// window say when a rotator that must unwind in the pass does it least harm.
struct AzimuthSample {
  double time_s = 0.0;
  double az_deg = 0.0;
  double el_deg = 0.0;
  bool mutual = false;
};

}  // namespace moontrack::rotator
