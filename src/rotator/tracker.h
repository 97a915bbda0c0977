// SPDX-License-Identifier: GPL-3.0-or-later
// The rotator followed through a run: at each update it reads the rotator
// back, decides by the pointing policy, sends a command when one is due and
// watches that the rotator moves toward it, sending a command again that it
// does not act on. A rotator that fails is closed and reopened after a pause
// that doubles from 1 s to at most 30 s until it answers a reading; the
// tracker never waits for it. Time is given with every update, twice: the
// instant the Moon is computed for, which the move window and the commands
// go by, and the rotator's own time, which its motion and the pauses go by.
// They are the same but in a rehearsal at a faster clock, where the rotator
// still moves in real time. A controller may take seconds to answer: with a
// clock the tracker knows the time after each call, so a command is judged
// by the move window at the moment it goes out.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "base/fault.h"
#include "rotator/pointing_policy.h"
#include "rotator/rotator_device.h"
#include "rotator/rotator_types.h"
#include "rotator/slew_speed.h"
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
  double command_time_s = 0.0;      // when it went out (seconds of POSIX UTC time, the run's clock)
  std::optional<AzEl> reading;      // the rotator's position read at the last update
  // Why that reading is no position of this rotator ("azimuth 720 outside
  // -180..450"); such a reading is shown but never taken as feedback.
  std::optional<std::string> reading_doubt;
  double reply_s = 0.0;             // how long the controller takes to answer, smoothed (s)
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
// `utc`, when given, is the time of day the warnings carry (seconds of POSIX
// UTC time); without it they carry `now`.
struct ExitClock {
  std::function<double()> now;
  std::function<void(double)> sleep;
  std::function<bool()> interrupted = {};
  std::function<double()> utc = {};
};

// The rotator's clock during the run: `device_now` reads the rotator's time
// on the origin of the updates' `device_s` (real time), and `speed` is how
// many seconds of the run's clock pass in one of it (a rehearsal's speed).
// Without `device_now` a call to the rotator is taken to last no time.
struct TrackerClock {
  std::function<double()> device_now = {};
  double speed = 1.0;
};

class Tracker {
 public:
  Tracker(RotatorDevice& device, PointingSettings settings, TrackerClock clock = {});

  // Opens the rotator at the start and reads it once. Returns the device's
  // fault when it cannot be opened or read, or reads a number that is not
  // finite, or a fault saying that its limits are not numbers,
  // inverted or outside any rotator's (check_device_limits) or that they and
  // the operator's ranges leave no position. Limits beyond any rotator's
  // are clamped, and said as an event at the first update. A reading that
  // is a number but no position of the rotator (elevation below -5 or above
  // 185, azimuth beyond the model's range by more than a degree) is kept
  // with its doubt (TrackerStatus::reading_doubt), and said at the first
  // update; it is never used as feedback.
  std::optional<Fault> start();

  // The limits in force (valid after a successful start).
  const RotatorLimits& limits() const { return limits_; }

  // The pass ahead: the Moon's azimuth from rise (or now) to set, in time
  // order. The offset is added here; the plan replaces the one before.
  void plan(const std::vector<AzimuthSample>& moon_azimuths);
  const WrapPlan& current_plan() const { return plan_; }

  // One update at `time_s` (seconds of POSIX UTC time) with the Moon at
  // `moon` (refracted azimuth and elevation, degrees); `device_s` is the
  // rotator's time in seconds (any origin, real time) at the same moment.
  // Notes:
  //  1. A command goes out only when the clock (time_s on, as the clock
  //     says) is in a move window at the moment of sending. When the
  //     reading would carry the moment out of the window, by the measured
  //     reply time, a command due now goes out before the reading.
  //  2. A command the controller holds already at its resolution (read
  //     from its readings: whole degrees, tenths ...) is not sent again; one
  //     it has not moved toward for a few seconds is, up to three times.
  //  3. A lost rotator is reopened and read at the retry time; only a
  //     reading makes it connected again, and each failure doubles the
  //     pause (reopen_pause_s).
  void update(double time_s, double device_s, const AzEl& moon);
  // The same where the two times run alike.
  void update(double time_s, const AzEl& moon) { update(time_s, time_s, moon); }

  // The end of the run: parks first when asked (waiting until the rotator
  // reads the park position at its resolution, until it has not moved
  // toward it for the stall time, or 15 minutes at most),
  // then stops and closes the rotator. Without `stop` the rotator is left
  // to reach its last command (a single update that only points it). When
  // the clock says the end was interrupted, the parking ends at once and
  // the rotator is stopped whatever `stop` says. A rotator lost at the end
  // is said as an event, since it is neither parked nor stopped.
  void finish(const ExitClock& clock, bool stop = true);

  const TrackerStatus& status() const { return status_; }

  // The events since the last call, oldest first.
  std::vector<TrackerEvent> take_events();

 private:
  std::optional<Fault> open_and_limit();
  Result<AzEl> read_position();
  bool reopen();
  bool send_command(const AzEl& command, bool again, double sent_s);
  PointingDecision decide(double send_s, const AzEl& moon) const;
  void take_reading(const AzEl& reading);
  std::optional<AzEl> feedback() const;
  void lose(double time_s, const Fault& fault);
  void watch_motion(double time_s);
  bool park_before_exit(const ExitClock& clock);
  // Takes `reading` into the speed estimate, then says from when the rotator
  // must set out for the next rise (none: no rise planned).
  std::optional<double> positioning_from(double time_s, double device_s, const AzEl& reading);
  double arrival_deg() const;
  void tell(double time_s, std::string text);
  double device_now() const;
  double run_now() const;

  RotatorDevice& device_;
  PointingSettings settings_;
  TrackerClock clock_;
  RotatorLimits model_limits_;  // as the rotator reports them (checked)
  RotatorLimits limits_;
  WrapPlan plan_;
  TrackerStatus status_;
  double update_time_s_ = 0.0;    // the update in hand: the run's time
  double update_device_s_ = 0.0;  // and the rotator's, at the same moment
  double read_reply_s_ = 0.0;     // a reading's reply time, smoothed (rotator's seconds)
  double command_reply_s_ = 0.0;  // a command's
  double resolution_deg_ = 1.0;   // the finest step the readings have shown (0: none)
  bool resolution_known_ = false;
  int failed_reopens_ = 0;        // attempts since the loss
  double best_distance_ = 0.0;    // the nearest the reading came to the command
  double progress_device_s_ = 0.0;  // when it last came nearer (rotator's time)
  double resent_device_s_ = 0.0;    // when the command last went out again
  int resends_ = 0;                 // of the command in force
  double retry_at_device_s_ = 0.0;  // when it is reopened next (rotator's time)
  std::vector<TrackerEvent> events_;
  SlewSpeed slew_;                       // the rotator's measured speed
  std::optional<double> set_out_s_;      // when to set out for the next rise (positioning_from)
  std::optional<std::pair<double, double>> first_update_;  // (time_s, device_s) of the first update
  std::string limits_warning_;          // what the last open clamped
  bool limits_warning_unsaid_ = false;  // not yet told
  bool doubt_unsaid_ = false;           // a doubted reading not yet told
};

// The angle by which `reading` misses `command`: the larger of the two axes.
double pointing_miss_deg(const AzEl& reading, const AzEl& command);

// A position as the messages show it: "123.4,45.6".
std::string az_el_text(const AzEl& position);

// A time span as the messages show it: "30 s".
std::string seconds_text(double seconds);

// A reading this much nearer a command than the one before counts as
// motion; less is the jitter of a controller's reading (degrees).
inline constexpr double progress_deg = 0.1;

}  // namespace moontrack::rotator
