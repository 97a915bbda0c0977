// SPDX-License-Identifier: GPL-3.0-or-later
// The radio in the live program: opened at the start, handed at every update
// the receive frequency for now and the transmit frequency for the middle of
// the next transmit period, shown on the screen and in the lines, and closed
// at the end, left on the last frequencies set.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "live/live_state.h"
#include "radio/rig_device.h"
#include "radio/rig_tracker.h"
#include "radio/rig_worker.h"

namespace moontrack {

class LiveRadio {
 public:
  // Opens the rig of `config` and reads it once. Returns the device's fault
  // when it cannot be opened or read, its text naming the rig
  // ("model 2 (NET rigctl) at host:4532: IO error").
  static Result<std::unique_ptr<LiveRadio>> open(const LiveSettings& config);
  ~LiveRadio();
  LiveRadio(const LiveRadio&) = delete;
  LiveRadio& operator=(const LiveRadio&) = delete;

  // Hands the update over (never waits for the rig). `real_s` is the real
  // time of the update in seconds, which the reopening pauses go by.
  void update(const LiveState& state, const LivePlan& plan, double real_s);

  // Waits up to `limit_s` real seconds until the update at `instant` has
  // been taken up (for a single update, --once).
  void settle(double instant, double limit_s) const;

  radio::RigStatus status() const { return worker_->status(); }
  std::optional<double> status_time() const { return worker_->status_time(); }
  const std::string& name() const { return name_; }

  // The warnings since the last call, one line each ("06:12:03 rig ... lost:
  // IO error; reopening in 1 s").
  std::vector<std::string> take_warnings();

  // Closes the rig, waiting at most a second for a call in progress. Only
  // the first call does anything.
  void finish();

 private:
  LiveRadio() = default;

  std::unique_ptr<radio::RigDevice> device_;
  std::unique_ptr<radio::RigTracker> tracker_;
  std::unique_ptr<radio::RigWorker> worker_;
  radio::PeriodSettings period_;
  std::string name_;
  bool finished_ = false;
  bool abandoned_ = false;  // the rig's thread was left in a call
};

// Given: the rig's `name`, its `status`, the `last_warning` (may be empty)
//   and the `width` of a row.
// Returns: the two screen rows of the radio, none longer than `width`: which
//   rig and what it does (tracking, transmitting, lost with the fault and the
//   pause), split or not, and what it reads back (MHz: the current VFO, and
//   the transmit VFO in split); what was sent (receive and transmit, each
//   with its time) and the last warning, shortened at its end.
// Notes: 1. The name gives way first (shortened in its middle, then left
//    out where the row is too narrow for it), then the blanks after the
//    row's label.
std::vector<std::string> radio_rows(const std::string& name, const radio::RigStatus& status,
                                    const std::string& last_warning, std::size_t width);

// The columns the lines gain with a rig, each with its leading comma: state,
// split, receive and transmit frequency sent (Hz) with their times, the
// frequencies read back (Hz), the PTT, the frequencies sent over the run and
// `age_s`, how old the status is at the line's instant (empty before the
// first status).
std::string radio_header();
std::string radio_fields(const radio::RigStatus& status, std::optional<double> age_s);

}  // namespace moontrack
