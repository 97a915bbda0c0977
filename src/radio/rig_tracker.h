// SPDX-License-Identifier: GPL-3.0-or-later
// The radio followed through a run. Each update gives the receive frequency
// wanted now and the transmit frequency wanted for the next transmit period
// (both at the radio, Hz); the tracker reads the rig back and decides what
// to send:
//   - the transmit frequency once, in the last second before each transmit
//     period, and never while transmitting (by the schedule, or by the PTT
//     the rig reports): a change due then is held until the rig stops;
//   - the receive frequency only outside transmissions, and only when it
//     moved more than the step (the operator's, or the rig's tuning step
//     where that is coarser);
//   - split where the rig has it (receive on one VFO, transmit on the
//     other); else the one frequency is set to transmit at the switch to a
//     transmit period and back to receive when it ends.
// A rig that fails is closed and reopened after a pause that doubles from
// 1 s to at most 30 s until it answers a reading; the tracker never waits
// for it. Time comes with every update, twice, as for the rotator: the run's
// instant (which the periods go by) and the rig's own real time (which the
// pauses go by).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/fault.h"
#include "radio/period_schedule.h"
#include "radio/rig_device.h"

namespace moontrack::radio {

struct RigTrackerSettings {
  PeriodSettings period;
  double step_hz = 1.0;   // a receive change only when it moved more than this
  double window_s = 1.0;  // the transmit frequency goes out this long before its period
};

// The frequencies wanted at the radio (Hz).
struct RigWanted {
  double rx_hz = 0.0;  // for a signal heard now
  double tx_hz = 0.0;  // for the middle of the next transmit period
};

enum class RigState : unsigned char { tracking, transmitting, lost };

// What the tracker knows after its last update.
struct RigStatus {
  RigState state = RigState::lost;
  std::optional<Fault> fault;       // why the rig was lost (while lost)
  double retry_pause_s = 0.0;       // the pause before the next reopen (while lost)
  bool split = false;               // the rig transmits on its other VFO
  std::optional<double> rx_set_hz;  // the last receive frequency sent since it was opened
  double rx_set_time_s = 0.0;       // when (seconds of POSIX UTC time, the run's clock)
  std::optional<double> tx_set_hz;  // the last transmit frequency sent since it was opened
  double tx_set_time_s = 0.0;
  std::optional<double> read_hz;     // the current VFO's frequency, read at the last update
  std::optional<double> read_tx_hz;  // the transmit VFO's, in split
  std::optional<bool> ptt;           // the PTT read at the last update (none: the rig cannot say)
  bool held = false;                 // a transmit change waits for the transmission to end
  unsigned long sets = 0;            // frequencies sent over the run
};

struct RigEvent {
  double time_s = 0.0;
  std::string text;
};

// The pause before the next reopen after `failures` failed attempts in a row
// (0 after the loss itself): 1, 2, 4 ... seconds, at most 30.
double rig_reopen_pause_s(int failures);

// Given: an instant (seconds of POSIX UTC time) and the periods.
// Returns: the start of the transmit period the transmit frequency is set
// for next: the next transmit period; with ptt, the next switch of the grid
// (the operator may key in any period).
double transmit_period_start(double time_s, const PeriodSettings& period);

class RigTracker {
 public:
  RigTracker(RigDevice& device, RigTrackerSettings settings);

  // Opens the rig, turns split on where it has it, and reads it once.
  // Returns the device's fault when it cannot be opened or read. A rig
  // without split, or without a PTT reading where --tx ptt needs one, is
  // said as an event.
  std::optional<Fault> start();

  // One update at `time_s` (seconds of POSIX UTC time); `device_s` is the
  // rig's real time (any origin) at the same moment.
  // Notes:
  //  1. The window is judged at the update's instant; updates at least once
  //     a window (each second) see every switch.
  //  2. Frequencies go out rounded to the rig's tuning step (1 Hz when it
  //     reports none).
  //  3. With --tx ptt and no split the radio stays on the receive frequency:
  //     no transmit frequency can be set before the operator keys.
  void update(double time_s, double device_s, const RigWanted& wanted);
  void update(double time_s, const RigWanted& wanted) { update(time_s, time_s, wanted); }

  // The end of the run: closes the rig, leaving it on the last frequencies
  // set.
  void finish();

  const RigStatus& status() const { return status_; }
  std::vector<RigEvent> take_events();

 private:
  bool reopen();
  std::optional<Fault> prepare();
  bool read_back();
  void lose(const Fault& fault);
  bool send_rx(double hz);
  bool send_tx(double hz, double period_start_s);
  double rounded(double hz) const;
  void hold();
  void tell(std::string text);

  RigDevice& device_;
  RigTrackerSettings settings_;
  RigStatus status_;
  RigCaps caps_;
  bool ptt_offered_ = true;
  double time_s_ = 0.0;    // the update in hand: the run's time
  double device_s_ = 0.0;  // and the rig's
  std::optional<double> rx_sent_;       // the receive frequency the rig holds (none: to be sent)
  int failed_reopens_ = 0;
  double retry_at_device_s_ = 0.0;
  std::optional<double> tx_set_for_s_;  // the transmit period the transmit frequency was set for
  bool tx_due_ = false;                 // a transmit set waits (held, or after a reopen)
  bool on_tx_ = false;                  // without split: the radio is on the transmit frequency
  double tx_period_s_ = 0.0;            // and for the period starting then
  std::vector<RigEvent> events_;
};

// A frequency as the messages show it: "144.123456 MHz".
std::string mhz_text(double hz);

}  // namespace moontrack::radio
