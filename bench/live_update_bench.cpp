// SPDX-License-Identifier: GPL-3.0-or-later
// One update of the live program with everything on its screen: the Moon at
// the station and at a DX station, the Doppler shifts, the next rise and set
// and the next mutual window, then the screen's rows and the line.
#include <benchmark/benchmark.h>

#include "live/live_screen.h"
#include "live/live_state.h"
#include "live/record_lines.h"

namespace {

moontrack::LivePlan bench_plan(bool with_dx, bool with_sked = false) {
  moontrack::LiveSettings c;
  c.station = moontrack::GeoPoint{52.5, 13.4};
  c.station_text = "JO62qm";
  c.freq_mhz = 10368.1;
  c.min_el_deg = 5.0;
  if (with_dx) {
    c.dx = moontrack::GeoPoint{40.5, -75.0};
    c.dx_text = "FN20";
  }
  if (with_sked) {
    c.sked_mhz = 10368.1;
    c.doppler = moontrack::DopplerMode::full;
    c.lo.mhz = 10224.0;
  }
  return moontrack::make_plan(c);
}

// Successive updates a second apart from 2025-03-14T21:30:00Z, as the screen
// makes them.
void live_update(benchmark::State& state, bool with_dx, bool with_sked = false) {
  const moontrack::LivePlan plan = bench_plan(with_dx, with_sked);
  moontrack::LiveCache cache;
  double at = 1741987800.0;
  for (auto _ : state) {
    const moontrack::LiveState s = moontrack::compute_live_state(at, plan, cache);
    auto rows = moontrack::render_screen(s, plan);
    auto line = moontrack::record_line(s);
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(line);
    at += 1.0;
  }
}

void BM_live_update_with_dx(benchmark::State& state) { live_update(state, true); }
void BM_live_update_station_only(benchmark::State& state) { live_update(state, false); }
// With a sked in full tracking: the paths of both stations at the
// reflections of the heard and the sent signal besides.
void BM_live_update_with_sked(benchmark::State& state) { live_update(state, true, true); }

BENCHMARK(BM_live_update_with_dx)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_live_update_station_only)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_live_update_with_sked)->Unit(benchmark::kMicrosecond);

}  // namespace
