// SPDX-License-Identifier: GPL-3.0-or-later
// A sked plan of 30 days for a home station and 50 DX stations spread over
// the world, with a horizon profile at home: the searches, every window's
// figures and the days.
#include <benchmark/benchmark.h>

#include <cmath>

#include "plan/plan_windows.h"

namespace {

moontrack::plan::PlanRequest bench_request(int dx_count) {
  moontrack::plan::PlanRequest r;
  r.from_s = 1796083200.0;  // 2026-12-01T00:00:00Z
  r.days = 30;
  r.freq_mhz = 1296.0;
  r.home = {"HOME", 52.5, 13.4, 50.0, 5.0, "--locator"};
  r.horizon = {{0.0, 2.0}, {90.0, 6.0}, {135.0, 1.0}, {270.0, 3.0}};
  // Latitudes from 70 S to 70 N, longitudes round the world.
  for (int i = 0; i < dx_count; ++i) {
    const double lat = -70.0 + 140.0 * (i % 10) / 9.0;
    const double lon = -180.0 + 360.0 * std::fmod(i * 0.618034, 1.0);
    r.dx.push_back({"DX" + std::to_string(i), lat, lon, 0.0, 2.0 + (i % 3) * 4.0, "--dx"});
  }
  return r;
}

void BM_plan_30_days_50_dx(benchmark::State& state) {
  const moontrack::plan::PlanRequest r = bench_request(50);
  std::size_t windows = 0;
  for (auto _ : state) {
    const moontrack::plan::Plan p = moontrack::plan::plan_windows(r);
    windows = 0;
    for (const auto& dx : p.dx) windows += dx.windows.size();
    benchmark::DoNotOptimize(windows);
  }
  state.counters["windows"] = static_cast<double>(windows);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(BM_plan_30_days_50_dx)->Unit(benchmark::kMillisecond);

}  // namespace
