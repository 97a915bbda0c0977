// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a run: the rotator parked when asked (read back until it reads
// the park position at its controller's resolution, gives up moving toward
// it, or the longest parking is over), then stopped and closed. It goes by
// the exit clock, in real time, and its warnings carry the time of day.
#include <algorithm>
#include <cstdio>

#include "rotator/rotator_limits.h"
#include "rotator/tracker.h"

namespace moontrack::rotator {

namespace {

// Parked within this on a controller whose readings show no resolution.
constexpr double fine_park_deg = 0.05;
// How often the end of a run reads the rotator while it parks.
constexpr double park_poll_s = 0.5;
// The longest the end of a run parks: time for the slowest rotator's
// longest way (a rotator that goes on creeping nearer is no stall).
constexpr double longest_park_s = 900.0;

}  // namespace

double Tracker::arrival_deg() const {
  // A controller in whole degrees reads the park position once it is
  // within half a degree of it.
  const double held = resolution_known_ && resolution_deg_ > 0.0 ? resolution_deg_ / 2.0 : fine_park_deg;
  return std::max(held, fine_park_deg) + 1e-9;
}

namespace {

bool cut_short(const ExitClock& clock) { return clock.interrupted && clock.interrupted(); }

double utc_of(const ExitClock& clock) { return clock.utc ? clock.utc() : clock.now(); }

}  // namespace

// Returns false when the parking was interrupted.
bool Tracker::park_before_exit(const ExitClock& clock) {
  if (cut_short(clock)) return false;
  const AzEl park{std::max(limits_.az.min_deg, std::min(settings_.park->az_deg, limits_.az.max_deg)),
                  clamp_elevation(settings_.park->el_deg, limits_.el)};
  if (const auto fault = device_.set_position(park)) {
    tell(utc_of(clock), "rotator not parked: " + fault->text);
    return true;
  }
  ++status_.commands_sent;
  status_.command = park;
  status_.command_time_s = utc_of(clock);
  std::optional<double> best;
  double progress_time = clock.now();
  const double started = progress_time;
  while (true) {
    if (cut_short(clock)) {
      tell(utc_of(clock), "rotator not parked: interrupted");
      return false;
    }
    const Result<AzEl> read = read_position();
    if (!read) {
      tell(utc_of(clock), "rotator not parked: " + read.fault().text);
      return true;
    }
    take_reading(*read);
    const double now = clock.now();
    // A reading that is no position says nothing of how near it is.
    if (const auto reading = feedback()) {
      const double miss = pointing_miss_deg(*reading, park);
      if (miss <= arrival_deg()) return true;
      if (!best || miss < *best - progress_deg) {
        best = miss;
        progress_time = now;
      }
    }
    if (!(now - progress_time < settings_.stall_seconds)) {
      if (status_.reading_doubt) {
        tell(utc_of(clock), "rotator not parked: it reads " + az_el_text(*status_.reading) + ", " +
                                *status_.reading_doubt + ", and has not read " + az_el_text(park) + " for " +
                                seconds_text(settings_.stall_seconds));
      } else {
        tell(utc_of(clock), "rotator not parked: it has not moved toward " + az_el_text(park) + " for " +
                                seconds_text(settings_.stall_seconds));
      }
      return true;
    }
    if (!(now - started < longest_park_s)) {
      tell(utc_of(clock), "rotator not parked: still not at " + az_el_text(park) + " after " +
                              seconds_text(longest_park_s));
      return true;
    }
    clock.sleep(park_poll_s);
  }
}

void Tracker::finish(const ExitClock& clock, bool stop) {
  if (!status_.connected) {
    tell(utc_of(clock), "rotator lost before the end: not parked, not stopped");
    return;
  }
  bool parked_in_full = true;
  if (settings_.park_on_exit && settings_.park) parked_in_full = park_before_exit(clock);
  if (!stop && parked_in_full && !cut_short(clock)) {
    device_.close();
    status_.connected = false;
    return;
  }
  if (const auto fault = device_.stop()) tell(utc_of(clock), "rotator not stopped: " + fault->text);
  device_.close();
  status_.connected = false;
}

}  // namespace moontrack::rotator
