// SPDX-License-Identifier: GPL-3.0-or-later
// The rotator in the live program: opened at the start, handed every update
// (and the pass ahead when a new one begins), shown on the screen and in the
// lines, parked, stopped and closed at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/fault.h"
#include "live/live_state.h"
#include "rotator/rotator_device.h"
#include "rotator/rotator_worker.h"
#include "rotator/tracker.h"

namespace moontrack {

class LiveRotator {
 public:
  // Opens the rotator of `config` and reads it once. Returns the device's
  // fault when it cannot be opened or read, its text naming the rotator
  // ("model 2 (NET rotctl) at host:4533: IO error").
  static Result<std::unique_ptr<LiveRotator>> open(const LiveSettings& config);
  ~LiveRotator();
  LiveRotator(const LiveRotator&) = delete;
  LiveRotator& operator=(const LiveRotator&) = delete;

  // Hands the update over (never waits for the rotator); plans the pass
  // ahead first when the one planned is over. `real_s` is the real time of
  // the update in seconds (the rotator moves, and is waited for, in real
  // time also when the clock runs faster).
  void update(const LiveState& state, const LivePlan& plan, double real_s);

  // Waits up to `limit_s` real seconds (never longer, whatever the rotator
  // does) until the update at `instant` has been taken up (for a single
  // update, --once).
  void settle(double instant, double limit_s) const;

  rotator::TrackerStatus status() const { return worker_->status(); }
  // The instant of the update that status is of (none before the first).
  std::optional<double> status_time() const { return worker_->status_time(); }
  const std::string& name() const { return name_; }

  // The warnings since the last call, as one line each ("06:12:03 rotator
  // lost: IO error; reopening in 1 s").
  std::vector<std::string> take_warnings();

  // Parks when asked, stops (unless `stop` is false: a single update that
  // only points the rotator) and closes it. Parking waits in real time, also
  // in a rehearsal at --speed.
  void finish(bool stop = true) { finish(stop, {}); }

  // The same, cut short by the operator.
  // Given: `stop` as above; `interrupted` (may be empty: never), asked on
  // the caller's thread every 20 ms while the parking goes on or the
  // rotator's thread is still in a call.
  // Returns: when the rotator is parked, stopped and closed; or, at most 1 s
  // after `interrupted` first said true: the parking is given up, the stop
  // sent as soon as the rotator's call in progress returns (at once while
  // parking), and the rotator closed.
  // Notes: 1. A call into Hamlib that does not return within that second
  // cannot be cut short: the rotator's thread is then left in it, with the
  // rotator's objects, which are never freed (the process is ending); it
  // sends the stop and closes if the call ever returns, and a warning says
  // the rotator did not answer.
  // 2. Only the first finish does anything.
  void finish(bool stop, const std::function<bool()>& interrupted);

 private:
  LiveRotator() = default;

  std::unique_ptr<rotator::RotatorDevice> device_;
  std::unique_ptr<rotator::Tracker> tracker_;
  std::unique_ptr<rotator::RotatorWorker> worker_;
  std::string name_;
  std::optional<double> planned_until_;  // the end of the pass planned last
  double speed_ = 1.0;                   // the run's clock seconds per real second
  double real_origin_s_ = 0.0;           // the steady clock's reading at real time 0
  std::optional<std::pair<double, double>> last_update_;  // its instant and real time
  bool finished_ = false;
  bool abandoned_ = false;  // the rotator's thread was left in a call
};

// The pass to plan at the update `state`: from now when the Moon is up (else
// from its rise) to its set, the Moon's refracted azimuth and elevation once
// a minute where its refracted elevation is at least the minimum, each
// marked when the DX station (if any) has the Moon above the minimum too. `pass_end` is set
// to the end of that pass (an hour on when no rise is in sight).
std::vector<rotator::AzimuthSample> pass_azimuths(const LiveState& state, const LivePlan& plan,
                                                  double& pass_end);

// Given: the rotator's `name`, its `status`, the `last_warning` (may be
//   empty) and the `width` of a row.
// Returns: the three screen rows of the rotator, code page 437, none longer
//   than `width`: which rotator and what it does, with why (lost and the
//   fault, a reading ignored and the doubt); where it should point, the
//   last command and its time, and the reading (marked "!" when ignored),
//   each azimuth with its compass bearing where the figure is not one
//   ("427.3°=67.3°"); the last warning.
// Notes: 1. The name gives way first (shortened in its middle), then the
//   bearings (the target's first), then the reason (shortened at its end);
//   the state word is always whole.
std::vector<std::string> rotator_rows(const std::string& name, const rotator::TrackerStatus& status,
                                      const std::string& last_warning, std::size_t width);

// The columns the lines gain with a rotator, each with its leading comma:
// target, command and its time, reading, state, commands sent; then the
// three azimuths as compass bearings, why the reading is ignored (empty when
// it is not) and `age_s`, how old the status is at the line's instant
// (run-clock seconds; empty before the first status).
std::string rotator_header();
std::string rotator_fields(const rotator::TrackerStatus& status, std::optional<double> age_s);

}  // namespace moontrack
