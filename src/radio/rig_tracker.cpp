// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/rig_tracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace moontrack::radio {

namespace {

// Keeps a rig on the wanted frequencies through a run of updates and survives its loss. start()
// opens the rig; each update() then reopens it if lost and due, reads it back, works out whether
// it is transmitting, and sends at most what the schedule allows. A device fault during an update
// ends in lose(), which closes the rig and sets the retry time, so the helpers return false and
// update() must stop there. Sent frequencies are remembered to avoid repeats, and a reopen clears
// that memory.
constexpr double first_pause_s = 1.0;
constexpr double longest_pause_s = 30.0;

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f s", seconds);
  return text;
}

}  // namespace

// The loop stops once the cap is passed, so a long run of failures cannot overflow: 4 failures
// give 16 s, 5 reach 32 and are cut to 30.
double rig_reopen_pause_s(int failures) {
  double pause = first_pause_s;
  for (int i = 0; i < failures && pause < longest_pause_s; ++i) pause *= 2.0;
  return std::min(pause, longest_pause_s);
}

// The switch of the grid is the fallback when the schedule names no next transmit start.
double transmit_period_start(double time_s, const PeriodSettings& period) {
  if (const auto next = next_tx_start(time_s, period)) return *next;
  return period_at(time_s, period).next_switch_s;
}

std::string mhz_text(double hz) {
  char text[40];
  std::snprintf(text, sizeof text, "%.6f MHz", hz / 1e6);
  return text;
}

RigTracker::RigTracker(RigDevice& device, RigTrackerSettings settings)
    : device_(device), settings_(settings) {}

// Leaves the device open on a fault; both callers close it. A refused split is tolerated when the
// rig merely does not offer it, but the frequency must be readable, as every later update depends
// on it.
std::optional<Fault> RigTracker::prepare() {
  if (auto fault = device_.open()) return fault;
  caps_ = device_.caps();
  status_.split = false;
  if (caps_.split) {
    if (auto fault = device_.set_split()) {
      if (!not_offered(*fault)) return fault;
    } else {
      status_.split = true;
    }
  }
  auto reading = device_.get_freq();
  if (!reading) return reading.fault();
  status_.read_hz = *reading;
  return std::nullopt;
}

std::optional<Fault> RigTracker::start() {
  if (auto fault = prepare()) {
    device_.close();
    return fault;
  }
  status_.state = RigState::tracking;
  if (!status_.split) {
    tell(settings_.period.tx == TxChoice::ptt
             ? "rig " + device_.name() + " has no split: with --tx ptt it stays on the receive frequency"
             : "rig " + device_.name() + " has no split: its frequency is set at each switch between "
               "receive and transmit");
  }
  // Only a PTT the rig does not offer matters here; another fault is left for read_back() in the
  // first update, which treats it as a loss.
  if (const auto ptt = device_.get_ptt(); !ptt && not_offered(ptt.fault())) {
    ptt_offered_ = false;
    if (settings_.period.tx == TxChoice::ptt) {
      tell("rig " + device_.name() + " cannot report its PTT: with --tx ptt it is taken as receiving");
    }
  }
  return std::nullopt;
}

void RigTracker::tell(std::string text) { events_.push_back({time_s_, std::move(text)}); }

std::vector<RigEvent> RigTracker::take_events() {
  std::vector<RigEvent> taken;
  taken.swap(events_);
  return taken;
}

// Needs time_s_ and device_s_ of the update in hand: the retry time is counted on the rig's clock,
// the event is stamped with the run's.
void RigTracker::lose(const Fault& fault) {
  device_.close();
  status_.state = RigState::lost;
  status_.fault = fault;
  status_.held = false;
  failed_reopens_ = 0;
  status_.retry_pause_s = rig_reopen_pause_s(0);
  retry_at_device_s_ = device_s_ + status_.retry_pause_s;
  tell("rig " + device_.name() + " lost: " + fault.text + "; reopening in " + seconds_text(status_.retry_pause_s));
}

bool RigTracker::reopen() {
  // Taken before prepare(), which overwrites the split flag.
  const bool had_split = status_.split;
  if (auto fault = prepare()) {
    device_.close();
    status_.fault = *fault;
    ++failed_reopens_;
    status_.retry_pause_s = rig_reopen_pause_s(failed_reopens_);
    retry_at_device_s_ = device_s_ + status_.retry_pause_s;
    return false;
  }
  status_.state = RigState::tracking;
  status_.fault.reset();
  status_.retry_pause_s = 0.0;
  failed_reopens_ = 0;
  tell("rig " + device_.name() + " reopened");
  if (had_split && !status_.split) tell("rig " + device_.name() + " has no split now");
  // The rig may have come back anywhere (a daemon restarted on its
  // defaults): the receive frequency goes out again at once, the transmit
  // one in the next window.
  rx_sent_.reset();
  tx_set_for_s_.reset();
  tx_due_ = false;
  on_tx_ = false;
  return true;
}

bool RigTracker::read_back() {
  if (ptt_offered_) {
    auto ptt = device_.get_ptt();
    if (ptt) {
      status_.ptt = *ptt;
    } else if (not_offered(ptt.fault())) {
      // Not asked again for the rest of the run, even after a reopen; from here the schedule alone
      // tells when the rig transmits.
      ptt_offered_ = false;
      status_.ptt.reset();
    } else {
      lose(ptt.fault());
      return false;
    }
  }
  auto reading = device_.get_freq();
  if (!reading) {
    lose(reading.fault());
    return false;
  }
  status_.read_hz = *reading;
  if (status_.split) {
    auto tx = device_.get_split_freq();
    if (tx) {
      status_.read_tx_hz = *tx;
    } else if (not_offered(tx.fault())) {
      status_.read_tx_hz.reset();
    } else {
      lose(tx.fault());
      return false;
    }
  }
  return true;
}

// With a 10 Hz step, 144123456 goes out as 144123460.
double RigTracker::rounded(double hz) const {
  const double step = caps_.tuning_step_hz > 0.0 ? caps_.tuning_step_hz : 1.0;
  return std::round(hz / step) * step;
}

bool RigTracker::send_rx(double hz) {
  const double sent = rounded(hz);
  if (auto fault = device_.set_freq(sent)) {
    lose(*fault);
    return false;
  }
  // Stores the rounded value, so later moves are measured from what the rig was given.
  rx_sent_ = sent;
  status_.rx_set_hz = sent;
  status_.rx_set_time_s = time_s_;
  ++status_.sets;
  return true;
}

bool RigTracker::send_tx(double hz, double period_start_s) {
  const double sent = rounded(hz);
  // Without split this overwrites the receive frequency, so update() must send that one again
  // afterwards.
  const auto fault = status_.split ? device_.set_split_freq(sent) : device_.set_freq(sent);
  if (fault) {
    lose(*fault);
    return false;
  }
  status_.tx_set_hz = sent;
  status_.tx_set_time_s = time_s_;
  tx_set_for_s_ = period_start_s;
  tx_due_ = false;
  status_.held = false;
  ++status_.sets;
  return true;
}

// Called on each update while the change waits; the flag keeps the event to one per wait.
void RigTracker::hold() {
  if (!status_.held) tell("transmitting: the transmit frequency is left unchanged until it stops");
  status_.held = true;
}

void RigTracker::update(double time_s, double device_s, const RigWanted& wanted) {
  time_s_ = time_s;
  device_s_ = device_s;
  if (status_.state == RigState::lost) {
    if (device_s < retry_at_device_s_ || !reopen()) return;
  }
  if (!read_back()) return;
  const PeriodState period = period_at(time_s, settings_.period);
  const bool transmitting = period.transmitting || status_.ptt.value_or(false);
  status_.state = transmitting ? RigState::transmitting : RigState::tracking;
  const double next = transmit_period_start(time_s, settings_.period);
  const bool in_window = next - time_s <= settings_.window_s;
  // Once set for this period start the window no longer triggers: with a period at 60 and a 1 s
  // window, 59.2 sends and 59.7 does not.
  if (in_window && tx_set_for_s_ != next) tx_due_ = true;
  const double step = std::max(settings_.step_hz, caps_.tuning_step_hz);
  // Strictly more than the step: with 10 Hz, a move of exactly 10 is not sent.
  const bool rx_moved = !rx_sent_ || std::fabs(wanted.rx_hz - *rx_sent_) > step;

  if (status_.split) {
    // A change held past the start of its period goes out when the rig stops, with the frequency
    // wanted then, and counts for the period that follows.
    if (tx_due_) {
      if (transmitting) {
        hold();
      } else if (!send_tx(wanted.tx_hz, next)) {
        return;
      }
    }
    if (!transmitting && rx_moved) send_rx(wanted.rx_hz);
    return;
  }

  // One frequency: the transmit one from the window to the end of the
  // transmit period, the receive one otherwise.
  if (on_tx_) {
    // The time test keeps the rig on the transmit frequency between the window and the period
    // start, when it is not transmitting yet.
    if (time_s < tx_period_s_ || transmitting) return;
    on_tx_ = false;
    send_rx(wanted.rx_hz);
    return;
  }
  if (tx_due_) {
    // On a single frequency a late change is dropped, since sending it after the window would
    // spoil reception.
    if (settings_.period.tx == TxChoice::ptt || !in_window) {
      if (status_.held) tell("transmit frequency not set for the period that began: the radio was transmitting");
      tx_due_ = false;
      status_.held = false;
    } else if (transmitting) {
      hold();
    } else {
      if (send_tx(wanted.tx_hz, next)) {
        on_tx_ = true;
        tx_period_s_ = next;
        // The one frequency no longer holds the receive value.
        rx_sent_.reset();
      }
      return;
    }
  }
  if (!transmitting && rx_moved) send_rx(wanted.rx_hz);
}

void RigTracker::finish() { device_.close(); }

}  // namespace moontrack::radio
