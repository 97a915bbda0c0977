// SPDX-License-Identifier: GPL-3.0-or-later
// The live program's clock, read in one place: the real time, or a time
// given with --at that runs on from there at the real rate, or --speed times
// as fast.
#pragma once

#include <chrono>
#include <optional>

namespace moontrack {

struct LiveClock {
  std::optional<double> start_at;                  // --at, Unix seconds
  bool start_in_leap_second = false;               // --at named 23:59:60
  std::chrono::steady_clock::time_point started{};  // when the clock was started
  double speed = 1.0;                               // clock seconds per real second
};

// Starts the clock: from `at` when given, else the real time, running
// `speed` times as fast as real time. With `at_leap_second` the clock starts
// in the leap second 23:59:60, `at` counting it as 23:59:59 (so the clock's
// count, run on from there, reaches midnight one second later).
LiveClock start_clock(std::optional<double> at, double speed = 1.0,
                      bool at_leap_second = false);

// The first update's instant: the clock's start on a whole second (--at as
// given), else the next whole second after it, so that the first line's
// time, printed to the second, is the instant its values are for.
struct FirstUpdate {
  double at = 0.0;               // Unix seconds
  bool in_leap_second = false;   // at names 23:59:60 (counted as 23:59:59)
};
FirstUpdate first_update(const LiveClock& clock);

// The clock's time now, Unix seconds (UTC).
double clock_now(const LiveClock& clock);

// Real seconds since the clock was started, whatever its speed.
double clock_real_seconds(const LiveClock& clock);

// Real seconds to wait until the clock shows `instant` (0 when past).
double real_seconds_until(const LiveClock& clock, double instant);

// The instant of the update after `previous` for an interval of `every`
// seconds: the next multiple of the interval, so a one-second screen ticks
// on whole seconds.
double next_update(double previous, double every);

}  // namespace moontrack
