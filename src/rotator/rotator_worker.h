// SPDX-License-Identifier: GPL-3.0-or-later
// The tracker on a thread of its own, so that a rotator that answers slowly
// or not at all (a serial timeout, a daemon on a machine that has gone)
// never holds up the display. The display hands over the latest instant and
// the Moon's position, and takes the latest status; neither waits for the
// rotator.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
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
  // Ends the thread without finishing the rotator (when finish was not
  // called), waiting for a call to the rotator in progress.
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

  // Ends the updates after the one in hand, then parks (when asked), stops
  // and closes the rotator (Tracker::finish), on the worker's thread while
  // the caller waits.
  // Given: the clock to park by, whether to stop, and `interrupted` (may be
  // empty: never), which is asked on the caller's thread every 20 ms while
  // it waits.
  // Returns: true when the rotator was finished; false when `interrupted`
  // said true and the worker was still not done `abandon_after_s` later.
  // Notes: 1. Once interrupted, the parking ends at its next step (every
  // 50 ms at most between calls to the rotator) and the stop goes out as
  // soon as the call in progress returns.
  // 2. A call to the rotator that never returns cannot be cut short:
  // after `false` the thread is left in it (the destructor then waits for
  // it), and sends the stop and closes the rotator if the call ever ends.
  // The caller that is ending the process leaves the worker undestroyed.
  bool finish(const ExitClock& clock, bool stop = true, const std::function<bool()>& interrupted = {});

  // How long finish waits for a rotator after the interruption.
  static constexpr double abandon_after_s = 0.8;

 private:
  void run();
  void finish_on_thread();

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
  struct FinishJob {
    ExitClock clock;
    bool stop;
  };
  std::optional<FinishJob> finish_job_;  // set by finish: the thread finishes the rotator
  std::atomic<bool> cut_{false};         // the finish was interrupted
  bool finished_ = false;                // the thread has done the finish job
  std::condition_variable finished_changed_;
  TrackerStatus status_;
  std::optional<double> status_time_;
  std::vector<TrackerEvent> events_;
  std::thread thread_;
};

}  // namespace moontrack::rotator
