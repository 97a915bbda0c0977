// SPDX-License-Identifier: GPL-3.0-or-later
// Transmit and receive periods: the grid of equal periods counted from each
// UTC hour, and which of them this station transmits in. Pure arithmetic on
// the instant, so the radio, the rotator's move window and the screen all
// see the same switches.
#pragma once

#include <optional>

namespace moontrack::radio {

// Which periods are this station's to transmit in: the first of each pair
// (even, counted from the hour), the second (odd), or whichever the
// radio's PTT says (ptt).
enum class TxChoice { even, odd, ptt };

struct PeriodSettings {
  double period_s = 60.0;  // length of one period (s)
  TxChoice tx = TxChoice::even;
};

struct PeriodState {
  long index;          // the period's number within its UTC hour, 0 from the hour
  bool transmitting;   // a transmit period of this station (always false with ptt)
  double start_s;      // its start, Unix seconds
  double next_switch_s;  // its end: the next switch, Unix seconds
};

// Given:
//   posix_s   the instant, Unix seconds (UTC)
//   settings  the period and the transmit choice; period_s above 0
// Returns: the period holding the instant.
// Notes:
//  1. Index 0 starts on the hour. A period that does not divide the hour
//     leaves the hour's last period short: every hour starts a new grid.
//  2. With TxChoice::ptt the grid is still described, but `transmitting`
//     is false: only the radio knows.
PeriodState period_at(double posix_s, const PeriodSettings& settings);

// Given: as period_at.
// Returns: the start (Unix seconds) of the first transmit period that
// begins after the instant; none with TxChoice::ptt.
std::optional<double> next_tx_start(double posix_s, const PeriodSettings& settings);

}  // namespace moontrack::radio
