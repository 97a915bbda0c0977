// SPDX-License-Identifier: GPL-3.0-or-later
// The rig tracker on a thread of its own, so that a rig that answers slowly
// or not at all (a serial timeout, a daemon on a machine that has gone)
// never holds up the display. The display hands over the latest instant and
// the wanted frequencies, and takes the latest status; neither waits for the
// rig.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "radio/rig_tracker.h"

namespace moontrack::radio {

class RigWorker {
 public:
  // Drives `tracker`, already started, until finish().
  explicit RigWorker(RigTracker& tracker);
  // Ends the thread (closing the rig, when finish was not called), waiting
  // for a call to the rig in progress.
  ~RigWorker();
  RigWorker(const RigWorker&) = delete;
  RigWorker& operator=(const RigWorker&) = delete;

  // The wanted frequencies at `time_s`, with the rig's real time `device_s`
  // (see RigTracker::update); replaces an instant not yet taken up, so a rig
  // that lags skips instants rather than falling behind.
  void post(double time_s, double device_s, const RigWanted& wanted);

  RigStatus status() const;
  // The instant of the update that status is of (none before the first).
  std::optional<double> status_time() const;
  std::vector<RigEvent> take_events();

  // Ends the updates after the one in hand and closes the rig on the
  // worker's thread, leaving it on the last frequencies set.
  // Returns: true when the rig was closed; false when the thread was still
  // in a call to the rig `limit_s` real seconds later. Notes: 1. A call that
  // never returns cannot be cut short: the thread is then left in it (the
  // destructor waits for it), and closes the rig if it ever returns; the
  // caller that is ending the process leaves the worker undestroyed.
  bool finish(double limit_s);

 private:
  void run();

  RigTracker& tracker_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_changed_;
  struct Instant {
    double time_s;
    double device_s;
    RigWanted wanted;
  };
  std::optional<Instant> pending_;
  bool ending_ = false;
  bool finished_ = false;
  RigStatus status_;
  std::optional<double> status_time_;
  std::vector<RigEvent> events_;
  std::thread thread_;
};

}  // namespace moontrack::radio
