// SPDX-License-Identifier: GPL-3.0-or-later
// The station's transmit and receive periods: fixed-length periods counted
// from each UTC hour, the station transmitting in the even or the odd ones
// (or whenever the radio's PTT says so). Pure arithmetic on the clock, so
// that the radio, the rotator's move window and the screen agree on it.
#pragma once

#include <optional>

namespace moontrack::radio {

// Which periods this station transmits in: the first of each pair counted
// from the hour (even), the second (odd), or whenever the radio's PTT is on.
enum class TxChoice { even, odd, ptt };

struct PeriodSettings {
  double period_s = 60.0;
  TxChoice tx = TxChoice::even;
};

// The period an instant falls in.
struct PeriodState {
  long index;          // counted from 0 at the start of the UTC hour
  bool transmitting;   // this station's transmit period (always false with ptt)
  double start_s;      // when it began (seconds of POSIX UTC time)
  double next_switch_s;  // when it ends and the next one begins
};

// Given:
//   posix_s   the instant, seconds of POSIX UTC time (86400 to a day)
//   settings  the period length (s, above 0) and the transmit choice
// Returns: the period the instant falls in. Status: none.
// Notes:
//  1. Period 0 starts on each hour. A length that does not divide the hour
//     leaves a shorter last period; the next hour starts again at 0.
//  2. An hour of an odd number of periods (144 s: 25) puts two even periods
//     side by side across the hour, as the count from the hour implies.
//  3. With ptt the grid is still described; only the radio says whether
//     this station is transmitting.
PeriodState period_at(double posix_s, const PeriodSettings& settings);

// Given: as period_at. Returns: the start of the first transmit period that
// begins after `posix_s` (seconds of POSIX UTC time); nothing with ptt.
std::optional<double> next_tx_start(double posix_s, const PeriodSettings& settings);

}  // namespace moontrack::radio
