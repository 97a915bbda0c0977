// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/rig_worker.h"

#include <chrono>

namespace moontrack::radio {

// Runs the tracker on its own thread and trades data with the caller under one mutex. post() fills
// a single slot and wakes run(), which takes it, updates the tracker and publishes status, time
// and events together. The first status and events are copied before the thread starts, because
// from then on only that thread touches the tracker.
RigWorker::RigWorker(RigTracker& tracker) : tracker_(tracker), status_(tracker.status()) {
  events_ = tracker_.take_events();
  thread_ = std::thread([this] { run(); });
}

RigWorker::~RigWorker() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RigWorker::post(double time_s, double device_s, const RigWanted& wanted) {
  {
    std::lock_guard lock(mutex_);
    pending_ = Instant{time_s, device_s, wanted};
  }
  wake_.notify_all();
}

RigStatus RigWorker::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::optional<double> RigWorker::status_time() const {
  std::lock_guard lock(mutex_);
  return status_time_;
}

std::vector<RigEvent> RigWorker::take_events() {
  std::lock_guard lock(mutex_);
  std::vector<RigEvent> taken;
  taken.swap(events_);
  return taken;
}

void RigWorker::run() {
  while (true) {
    std::optional<Instant> instant;
    {
      std::unique_lock lock(mutex_);
      // Ending is tested first, so an instant still waiting at the end is dropped.
      wake_.wait(lock, [this] { return ending_ || pending_; });
      if (ending_) break;
      instant.swap(pending_);
    }
    // The rig is driven without the lock held: that is what may be slow.
    tracker_.update(instant->time_s, instant->device_s, instant->wanted);
    auto events = tracker_.take_events();
    std::lock_guard lock(mutex_);
    status_ = tracker_.status();
    status_time_ = instant->time_s;
    // Appended, as the caller may not have taken the earlier ones.
    events_.insert(events_.end(), events.begin(), events.end());
  }
  tracker_.finish();
  std::lock_guard lock(mutex_);
  finished_ = true;
  finished_changed_.notify_all();
}

bool RigWorker::finish(double limit_s) {
  std::unique_lock lock(mutex_);
  // Already joined by an earlier finish().
  if (!thread_.joinable()) return true;
  ending_ = true;
  wake_.notify_all();
  const bool done = finished_changed_.wait_for(lock, std::chrono::duration<double>(limit_s), [this] { return finished_; });
  lock.unlock();
  // The thread stays joinable, so finish() can be called again.
  if (!done) return false;
  thread_.join();
  return true;
}

}  // namespace moontrack::radio
