// SPDX-License-Identifier: GPL-3.0-or-later
#include "rotator/rotator_worker.h"

#include <algorithm>
#include <chrono>

namespace moontrack::rotator {

namespace {

// The longest pause of the parking between looks at the interruption.
constexpr double longest_slice_s = 0.05;
// How often a waiting finish asks whether it is interrupted.
constexpr auto interruption_poll = std::chrono::milliseconds(20);

}  // namespace

// The thread starts in the body, once all members are initialised, because run() uses the mutex
// and the slots at once. The status copied here is what status() returns until the first round is
// done.
RotatorWorker::RotatorWorker(Tracker& tracker) : tracker_(tracker), status_(tracker.status()) {
  thread_ = std::thread([this] { run(); });
}

// After a finish that returned true the thread is already joined and this waits for nothing.
// Otherwise run() leaves its loop, and without a finish job the rotator is neither parked nor
// stopped.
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
  // Swapping empties the queue under the same lock, so an event is handed out once.
  taken.swap(events_);
  return taken;
}

void RotatorWorker::run() {
  while (true) {
    std::optional<Instant> instant;
    std::optional<std::vector<AzimuthSample>> plan;
    {
      std::unique_lock lock(mutex_);
      // The predicate also catches work posted while the thread was busy, when the notification
      // found nobody waiting. Ending is checked first, so an instant or plan still pending then is
      // dropped.
      wake_.wait(lock, [this] { return ending_ || pending_ || pending_plan_; });
      if (ending_) break;
      // Swapping with empty optionals clears the slots; whatever is posted during the tracker's
      // calls below waits there for the next round.
      instant.swap(pending_);
      plan.swap(pending_plan_);
    }
    // The rotator is driven without the lock held: that is what may be slow.
    if (plan) tracker_.plan(*plan);
    if (instant) tracker_.update(instant->time_s, instant->device_s, instant->moon);
    auto events = tracker_.take_events();
    std::lock_guard lock(mutex_);
    status_ = tracker_.status();
    // A round with only a plan keeps the time of the last update.
    if (instant) status_time_ = instant->time_s;
    events_.insert(events_.end(), events.begin(), events.end());
  }
  finish_on_thread();
}

void RotatorWorker::finish_on_thread() {
  std::optional<FinishJob> job;
  {
    std::lock_guard lock(mutex_);
    job.swap(finish_job_);
  }
  if (!job) return;  // the destructor, not a finish
  const ExitClock given = job->clock;
  ExitClock clock;
  clock.now = given.now;
  clock.utc = given.utc;
  // The parking's pauses in slices, so that an interruption is seen within
  // one of them; the given clock still sees the whole pause otherwise.
  clock.sleep = [this, given](double seconds) {
    // A pause of 0.12 s becomes slices of 0.05, 0.05 and about 0.02 s, with `cut_` looked at
    // before each.
    while (seconds > 0.0 && !cut_) {
      const double slice = std::min(seconds, longest_slice_s);
      given.sleep(slice);
      seconds -= slice;
    }
  };
  clock.interrupted = [this, given] { return cut_ || (given.interrupted && given.interrupted()); };
  tracker_.finish(clock, job->stop);
  auto events = tracker_.take_events();
  std::lock_guard lock(mutex_);
  status_ = tracker_.status();
  events_.insert(events_.end(), events.begin(), events.end());
  // Set under the lock that publishes the last status and events, so a caller that sees it finds
  // those too.
  finished_ = true;
  finished_changed_.notify_all();
}

bool RotatorWorker::finish(const ExitClock& clock, bool stop, const std::function<bool()>& interrupted) {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) return true;
  ending_ = true;
  // Stored under the same lock as `ending_`: a thread that saw the end without the job would leave
  // the rotator unfinished.
  finish_job_ = FinishJob{clock, stop};
  wake_.notify_all();
  std::optional<std::chrono::steady_clock::time_point> give_up_at;
  while (!finished_) {
    finished_changed_.wait_for(lock, interruption_poll);
    if (finished_) break;
    const auto now = std::chrono::steady_clock::now();
    if (!give_up_at && interrupted) {
      // The caller's function runs unlocked, so it may call status() and the worker can publish
      // meanwhile; hence `finished_` is tested again below.
      lock.unlock();
      const bool yes = interrupted();
      lock.lock();
      if (yes) {
        // Atomic because the parking's sleep and interruption check read it without the mutex.
        cut_ = true;
        give_up_at = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(abandon_after_s));
      }
    }
    if (give_up_at && now >= *give_up_at && !finished_) {
      events_.push_back({clock.utc ? clock.utc() : clock.now(),
                         "rotator not stopped: it did not answer within 1 s of the interruption"});
      return false;
    }
  }
  lock.unlock();
  thread_.join();
  return true;
}

}  // namespace moontrack::rotator
