// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/period_schedule.h"

#include <algorithm>
#include <cmath>

namespace moontrack::radio {

namespace {

// Places an instant on a grid of periods that restarts every UTC hour, and finds the next transmit
// period by stepping period_at from one boundary to the next, with no state kept.
constexpr double hour_s = 3600.0;

bool transmits_in(long index, TxChoice tx) {
  switch (tx) {
    case TxChoice::even: return index % 2 == 0;
    case TxChoice::odd: return index % 2 == 1;
    case TxChoice::ptt: return false;
  }
  return false;
}

}  // namespace

PeriodState period_at(double posix_s, const PeriodSettings& settings) {
  const double hour_start = std::floor(posix_s / hour_s) * hour_s;
  const double into_hour = posix_s - hour_start;
  const long index = static_cast<long>(std::floor(into_hour / settings.period_s));
  const double start = hour_start + static_cast<double>(index) * settings.period_s;
  // The hour's end cuts the last period short: with 420 s, period 8 starts at 3360 and ends at
  // 3600, not 3780.
  const double next = std::min(start + settings.period_s, hour_start + hour_s);
  return {index, transmits_in(index, settings.tx), start, next};
}

std::optional<double> next_tx_start(double posix_s, const PeriodSettings& settings) {
  if (settings.tx == TxChoice::ptt) return std::nullopt;
  // Within three periods one transmits: alternation gives one in two, and
  // an hour's end at most restarts the count once.
  PeriodState p = period_at(posix_s, settings);
  for (int i = 0; i < 4; ++i) {
    // Starting from the next boundary skips the current period, even when it transmits.
    p = period_at(p.next_switch_s, settings);
    if (p.transmitting) return p.start_s;
  }
  return std::nullopt;
}

}  // namespace moontrack::radio
