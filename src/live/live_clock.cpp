// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/live_clock.h"

#include <cmath>

namespace moontrack {

LiveClock start_clock(std::optional<double> at, double speed, bool at_leap_second) {
  if (!at && speed != 1.0) {
    const std::chrono::duration<double> since_epoch =
        std::chrono::system_clock::now().time_since_epoch();
    at = since_epoch.count();
  }
  return LiveClock{at, at.has_value() && at_leap_second, std::chrono::steady_clock::now(), speed};
}

FirstUpdate first_update(const LiveClock& clock) {
  const double start = clock.start_at ? *clock.start_at : clock_now(clock);
  const double whole = std::ceil(start);
  // A leap second's count is that of 23:59:59, so its next whole second is
  // midnight, and the leap second itself only when the clock starts on it.
  return {whole, clock.start_in_leap_second && whole == start};
}

double clock_now(const LiveClock& clock) {
  if (clock.start_at) {
    const std::chrono::duration<double> run = std::chrono::steady_clock::now() - clock.started;
    return *clock.start_at + clock.speed * run.count();
  }
  const std::chrono::duration<double> since_epoch =
      std::chrono::system_clock::now().time_since_epoch();
  return since_epoch.count();
}

double clock_real_seconds(const LiveClock& clock) {
  const std::chrono::duration<double> run = std::chrono::steady_clock::now() - clock.started;
  return run.count();
}

double real_seconds_until(const LiveClock& clock, double instant) {
  const double wait = (instant - clock_now(clock)) / clock.speed;
  return wait > 0.0 ? wait : 0.0;
}

double next_update(double previous, double every) {
  // The small allowance keeps an instant that is already a multiple from
  // being counted as just short of it.
  return (std::floor(previous / every + 1e-9) + 1.0) * every;
}

}  // namespace moontrack
