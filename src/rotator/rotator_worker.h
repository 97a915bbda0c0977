// SPDX-License-Identifier: GPL-3.0-or-later
// The tracker on a thread of its own, so that a rotator that answers slowly
// or not at all (a serial timeout, a daemon on a machine that has gone)
// never holds up the display. The display hands over the latest instant and
// the Moon's position, and takes the latest status; neither waits for the
// rotator.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "rotator/tracker.h"

namespace moontrack::rotator {

class RotatorWorker {
 public:
  // Drives `tracker`, already started, until finish().
  explicit RotatorWorker(Tracker& tracker);
  ~RotatorWorker();
  RotatorWorker(const RotatorWorker&) = delete;
  RotatorWorker& operator=(const RotatorWorker&) = delete;

  // The Moon at `time_s`, with the rotator's time `device_s` (see
  // Tracker::update); replaces one not yet taken up, so a rotator that lags
  // skips instants rather than falling behind.
  void post(double time_s, double device_s, const AzEl& moon);
  void post(double time_s, const AzEl& moon) { post(time_s, time_s, moon); }

  // The next pass's Moon azimuths, planned before the next update.
  void post_plan(std::vector<AzimuthSample> moon_azimuths);

  // The status after the last update the tracker finished.
  TrackerStatus status() const;

  // The instant of that update (nothing before the first).
  std::optional<double> status_time() const;

  // The tracker's events since the last call.
  std::vector<TrackerEvent> take_events();

  // Ends the thread after the update in hand, then parks (when asked),
  // stops and closes the rotator on the caller's thread.
  void finish(const ExitClock& clock, bool stop = true);

 private:
  void run();

  Tracker& tracker_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  struct Instant {
    double time_s;
    double device_s;
    AzEl moon;
  };
  std::optional<Instant> pending_;
  std::optional<std::vector<AzimuthSample>> pending_plan_;
  bool ending_ = false;
  TrackerStatus status_;
  std::optional<double> status_time_;
  std::vector<TrackerEvent> events_;
  std::thread thread_;
};

}  // namespace moontrack::rotator
