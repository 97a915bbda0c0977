// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/period_schedule.h"

#include <algorithm>
#include <cmath>

namespace moontrack::radio {
namespace {

constexpr double seconds_per_hour = 3600.0;

}  // namespace

PeriodState period_at(double posix_s, const PeriodSettings& settings) {
  const double hour_start = std::floor(posix_s / seconds_per_hour) * seconds_per_hour;
  const double into_hour = posix_s - hour_start;
  const long index = static_cast<long>(std::floor(into_hour / settings.period_s));
  const double start = hour_start + static_cast<double>(index) * settings.period_s;
  const double end = std::min(start + settings.period_s, hour_start + seconds_per_hour);
  bool transmitting = false;
  if (settings.tx == TxChoice::even) transmitting = index % 2 == 0;
  if (settings.tx == TxChoice::odd) transmitting = index % 2 == 1;
  return PeriodState{index, transmitting, start, end};
}

std::optional<double> next_tx_start(double posix_s, const PeriodSettings& settings) {
  if (settings.tx == TxChoice::ptt) return std::nullopt;
  // A transmit period begins within two switches, or three where an hour's
  // short last period falls between.
  double t = period_at(posix_s, settings).next_switch_s;
  for (int i = 0; i < 4; ++i) {
    const PeriodState p = period_at(t, settings);
    if (p.transmitting) return p.start_s;
    t = p.next_switch_s;
  }
  return std::nullopt;
}

}  // namespace moontrack::radio
