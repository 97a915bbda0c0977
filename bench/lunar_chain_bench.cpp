// SPDX-License-Identifier: GPL-3.0-or-later
// The whole per-instant chain of the Moon's position (instant_chain.h) over
// one day of one-minute instants for the station 45N 90W on 1982 July 17.
#include <benchmark/benchmark.h>

#include <array>

#include "calendar/day_number.h"
#include "instant_chain.h"
#include "lunar/angle_constants.h"
#include "numeric/checked_arith.h"

namespace moontrack {
namespace {

using bench::one_instant;
using bench::station_arg;
using bench::StationArg;

constexpr int instants_per_day = 1440;

// 0000, 0001, ... 2359 in hhmm form.
std::array<float, instants_per_day> one_minute_clock() {
  std::array<float, instants_per_day> clock{};
  for (int m = 0; m < instants_per_day; ++m) {
    clock[static_cast<std::size_t>(m)] = static_cast<float>(m / 60 * 100 + m % 60);
  }
  return clock;
}


void BM_lunar_chain_one_day(benchmark::State& state) {
  const auto clock = one_minute_clock();
  const StationArg station =
      station_arg(store(ext{45} * ext{rad_per_deg}), store(ext{90} * ext{rad_per_deg}));
  const float days_at_0h = day_number(7, 17, 1982);
  for (auto _ : state) {
    for (const float hhmm : clock) {
      MoonPosition moon;
      benchmark::DoNotOptimize(one_instant(days_at_0h, hhmm, station, moon));
      benchmark::DoNotOptimize(moon);
    }
  }
  state.SetItemsProcessed(state.iterations() * instants_per_day);
  // Seconds per instant, printed with its unit (for example "4.8us").
  state.counters["time_per_instant"] = benchmark::Counter(
      instants_per_day,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_lunar_chain_one_day);

}  // namespace
}  // namespace moontrack
