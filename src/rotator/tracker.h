// SPDX-License-Identifier: GPL-3.0-or-later
// The rotator followed through a run: at each update it reads the rotator
// back, decides by the pointing policy, sends a command when one is due and
// watches that the rotator moves toward it. A rotator that fails is closed
// and reopened after a pause that doubles from 1 s to at most 30 s; the
// tracker never waits for it. Time is given with every update, twice: the
// instant the Moon is computed for, which the move window and the commands
// go by, and the rotator's own time, which its motion and the pauses go by.
// They are the same but in a rehearsal at a faster clock, where the rotator
// still moves in real time.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "rotator/pointing_policy.h"
#include "rotator/rotator_device.h"
#include "rotator/rotator_types.h"
#include "rotator/wrap_plan.h"

namespace moontrack::rotator {

// What the tracker knows after its last update.
struct TrackerStatus {
  bool connected = false;
  std::optional<Fault> fault;       // why the rotator was lost (while not connected)
  double retry_pause_s = 0.0;       // the pause before the next reopen (while not connected)
  PointingMode mode = PointingMode::holding;
  std::optional<AzEl> wanted;       // where it should point (none while holding)
  bool limited = false;             // `wanted` was brought inside the limits
  std::optional<AzEl> command;      // the last command sent since the rotator was opened
  double command_time_s = 0.0;      // when it was sent
  std::optional<AzEl> reading;      // the rotator's position read at the last update
  std::optional<std::string> reading_doubt;  // why `reading` is not believed (then not used)
  bool stalled = false;             // no motion toward `command` for the stall time
  unsigned long commands_sent = 0;  // over the run
};

// Something the operator should be told, once.
struct TrackerEvent {
  double time_s = 0.0;
  std::string text;
};

// The pause before the next reopen after `failures` failed attempts in a row
// (0 after the loss itself): 1, 2, 4 ... seconds, at most 30.
double reopen_pause_s(int failures);

// How the end of a run waits for the rotator: the time in seconds (any
// origin) and a pause of that many seconds. Real time, also in a rehearsal,
// since the rotator moves in real time. `interrupted`, when given, is asked
// before every call to the rotator while it parks: true cuts the parking
// short.
struct ExitClock {
  std::function<double()> now;
  std::function<void(double)> sleep;
  std::function<bool()> interrupted = {};
};

class Tracker {
 public:
  Tracker(RotatorDevice& device, PointingSettings settings);

  // Opens the rotator at the start and reads it once. Returns the device's
  // fault when it cannot be opened or read, or reads no position (a number
  // that is not finite, or beyond the physical ranges by more than 10
  // degrees), or a fault saying that its limits are not numbers,
  // inverted or outside any rotator's (check_device_limits) or that they and
  // the operator's ranges leave no position. Limits beyond any rotator's
  // are clamped, and said as an event at the first update.
  std::optional<Fault> start();

  // The limits in force (valid after a successful start).
  const RotatorLimits& limits() const { return limits_; }

  // The pass ahead: the Moon's azimuth from rise (or now) to set, in time
  // order. The offset is added here; the plan replaces the one before.
  void plan(const std::vector<AzimuthSample>& moon_azimuths);
  const WrapPlan& current_plan() const { return plan_; }

  // One update at `time_s` (seconds of POSIX UTC time) with the Moon at
  // `moon` (refracted azimuth and elevation, degrees); `device_s` is the
  // rotator's time in seconds (any origin, real time).
  void update(double time_s, double device_s, const AzEl& moon);
  // The same where the two times run alike.
  void update(double time_s, const AzEl& moon) { update(time_s, time_s, moon); }

  // The end of the run: parks first when asked (waiting until the rotator
  // gets there, until it has not moved toward it for the stall time, or
  // 15 minutes at most),
  // then stops and closes the rotator. Without `stop` the rotator is left
  // to reach its last command (a single update that only points it). When
  // the clock says the end was interrupted, the parking ends at once and
  // the rotator is stopped whatever `stop` says.
  void finish(const ExitClock& clock, bool stop = true);

  const TrackerStatus& status() const { return status_; }

  // The events since the last call, oldest first.
  std::vector<TrackerEvent> take_events();

 private:
  std::optional<Fault> open_and_limit();
  Result<AzEl> read_position();
  void lose(double time_s, double device_s, const Fault& fault);
  void watch_motion(double time_s, double device_s);
  bool park_before_exit(const ExitClock& clock);
  void tell(double time_s, std::string text);

  RotatorDevice& device_;
  PointingSettings settings_;
  RotatorLimits limits_;
  WrapPlan plan_;
  TrackerStatus status_;
  int failed_reopens_ = 0;        // attempts since the loss
  double best_distance_ = 0.0;    // the nearest the reading came to the command
  double progress_device_s_ = 0.0;  // when it last came nearer (rotator's time)
  double retry_at_device_s_ = 0.0;  // when it is reopened next (rotator's time)
  std::vector<TrackerEvent> events_;
  std::string limits_warning_;          // what the last open clamped
  bool limits_warning_unsaid_ = false;  // not yet told
};

// The angle by which `reading` misses `command`: the larger of the two axes.
double pointing_miss_deg(const AzEl& reading, const AzEl& command);

// A position as the messages show it: "123.4,45.6".
std::string az_el_text(const AzEl& position);

}  // namespace moontrack::rotator
