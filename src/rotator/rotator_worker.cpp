// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/rotator_worker.h"

namespace moontrack::rotator {

RotatorWorker::RotatorWorker(Tracker& tracker) : tracker_(tracker), status_(tracker.status()) {
  thread_ = std::thread([this] { run(); });
}

RotatorWorker::~RotatorWorker() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void RotatorWorker::post(double time_s, double device_s, const AzEl& moon) {
  {
    std::lock_guard lock(mutex_);
    pending_ = Instant{time_s, device_s, moon};
  }
  wake_.notify_all();
}

void RotatorWorker::post_plan(std::vector<AzimuthSample> moon_azimuths) {
  {
    std::lock_guard lock(mutex_);
    pending_plan_ = std::move(moon_azimuths);
  }
  wake_.notify_all();
}

TrackerStatus RotatorWorker::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::optional<double> RotatorWorker::status_time() const {
  std::lock_guard lock(mutex_);
  return status_time_;
}

std::vector<TrackerEvent> RotatorWorker::take_events() {
  std::lock_guard lock(mutex_);
  std::vector<TrackerEvent> taken;
  taken.swap(events_);
  return taken;
}

void RotatorWorker::run() {
  while (true) {
    std::optional<Instant> instant;
    std::optional<std::vector<AzimuthSample>> plan;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return ending_ || pending_ || pending_plan_; });
      if (ending_) return;
      instant.swap(pending_);
      plan.swap(pending_plan_);
    }
    // The rotator is driven without the lock held: that is what may be slow.
    if (plan) tracker_.plan(*plan);
    if (instant) tracker_.update(instant->time_s, instant->device_s, instant->moon);
    auto events = tracker_.take_events();
    std::lock_guard lock(mutex_);
    status_ = tracker_.status();
    if (instant) status_time_ = instant->time_s;
    events_.insert(events_.end(), events.begin(), events.end());
  }
}

void RotatorWorker::finish(const ExitClock& clock, bool stop) {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  tracker_.finish(clock, stop);
  auto events = tracker_.take_events();
  std::lock_guard lock(mutex_);
  status_ = tracker_.status();
  events_.insert(events_.end(), events.begin(), events.end());
}

}  // namespace moontrack::rotator
