// SPDX-License-Identifier: GPL-3.0-or-later
// A whole run in process: the dialogue, a request of many days at a
// one-minute increment and its tables written to /dev/null, against the
// computation alone for the same instants. The difference is what the
// dialogue, the day sweep's bookkeeping and the output cost on top of the
// lunar theory; max_rss_kb shows that memory does not grow with the days.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "calendar/advance_date.h"
#include "calendar/clock_check.h"
#include "calendar/day_number.h"
#include "calendar/step_clock.h"
#include "instant_chain.h"
#include "lunar/angle_constants.h"
#include "run/program.h"
#include "run/run_context.h"
#include "numeric/checked_arith.h"
#include "console/console.h"
#include "printer/printer_stream.h"

namespace moontrack {
namespace {

// 0000, 0001, ... 2359 and the 2400 row.
constexpr long instants_per_day = 1441;

// The built-in station from 2025 January 1, one-minute increment, no hard copy.
std::string answers(long days) {
  return "QX9Z\rN\r1\r\r1,1,2025\r" + std::to_string(days) + "\rN\r";
}

// A temporary regular file; unlinked at once, so nothing is left behind.
int scratch_file(const std::string& contents) {
  char path[] = "/tmp/moontrack-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return -1;
  unlink(path);
  if (!contents.empty() &&
      write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
    close(fd);
    return -1;
  }
  return fd;
}

long max_rss_kb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void set_rate_counters(benchmark::State& state, long days) {
  const double instants = static_cast<double>(days * instants_per_day);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * days * instants_per_day);
  state.counters["time_per_instant"] = benchmark::Counter(
      instants, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_whole_run(benchmark::State& state) {
  const long days = state.range(0);
  const int in_fd = scratch_file(answers(days));
  const int out_fd = open("/dev/null", O_WRONLY);
  if (in_fd < 0 || out_fd < 0) {
    state.SkipWithError("cannot create the answers in /tmp or open /dev/null");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    lseek(in_fd, 0, SEEK_SET);
    Console console;
    init_console(console, in_fd, out_fd);
    PrinterStream printer;
    init_printer(printer, "/dev/null");
    RunContext run{console, printer, RunSettings{}, PageCounters{}};
    state.ResumeTiming();

    const RunEnd how = run_session(run);
    flush_console(console);

    state.PauseTiming();
    close_printer(printer);
    if (how != RunEnd::normal) state.SkipWithError("the run did not end normally");
    state.ResumeTiming();
  }
  close(in_fd);
  close(out_fd);
  set_rate_counters(state, days);
  state.counters["max_rss_kb"] = static_cast<double>(max_rss_kb());
}
BENCHMARK(BM_whole_run)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same instants with nothing but the position chain and the clock and
// date steps, each instant computed in full (without the sweep's reuse of an
// unchanged day count's positions): what the computation costs when writing
// the tables is left out.
void BM_compute_only_sweep(benchmark::State& state) {
  const long days = state.range(0);
  const float latitude_rad = store(ext{45} * ext{rad_per_deg});
  const float longitude_rad = store(ext{90} * ext{rad_per_deg});
  constexpr float step_minutes = 1.0F;
  const bench::StationArg station = bench::station_arg(latitude_rad, longitude_rad);
  for (auto _ : state) {
    float month = 1.0F;
    float day = 1.0F;
    float year = 1990.0F;
    for (long d = 0; d < days; ++d) {
      const float days_at_0h = day_number(month, day, year);
      float hhmm = 0.0F;
      for (;;) {
        const ClockCheck check = clock_check(hhmm, step_minutes);
        if (check == ClockCheck::day_over) break;
        if (check == ClockCheck::clamp_to_end) hhmm = end_hhmm;
        MoonPosition moon{};
        benchmark::DoNotOptimize(bench::one_instant(days_at_0h, hhmm, station, moon));
        benchmark::DoNotOptimize(moon);
        hhmm = step_clock(hhmm, step_minutes);
      }
      advance_date(month, day, year);
    }
  }
  set_rate_counters(state, days);
}
BENCHMARK(BM_compute_only_sweep)->Arg(30)->Arg(365)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace moontrack
