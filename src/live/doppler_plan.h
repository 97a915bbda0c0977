// SPDX-License-Identifier: GPL-3.0-or-later
// The frequencies to dial: for a signal heard at one instant and one sent at
// another, on the air (RF) and at the radio. This version knows the own echo
// on --freq only, with the radio on RF; the tracking modes, the sked
// frequency and the transverter take its place.
#pragma once

#include "live/live_state.h"

namespace moontrack {

// Frequencies in Hz.
struct RadioFrequencies {
  double rf_rx_hz = 0.0;
  double rf_tx_hz = 0.0;
  double radio_rx_hz = 0.0;
  double radio_tx_hz = 0.0;
};

// Given: the plan; `rx_at_s`, when the signal to receive is heard, and
//   `tx_at_s`, when the signal to send goes out (seconds of POSIX UTC time).
// Returns: the receive frequency for the one and the transmit frequency for
//   the other. Notes: 1. Here: transmit on --freq, receive its own echo, the
//   Doppler taken from the Moon's range rate at `rx_at_s`.
RadioFrequencies frequencies_at(const LivePlan& plan, double rx_at_s, double tx_at_s);

}  // namespace moontrack
