// SPDX-License-Identifier: GPL-3.0-or-later
// Writing table rows to the console: the six values of a row rounded,
// formatted into the row template and appended to the console's output,
// which goes to /dev/null. The rows are a day of one-minute positions with
// a spread of angles, both signs of the declination and all window marks.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "lunar/angle_constants.h"
#include "lunar/moon_position.h"
#include "report/console_report.h"
#include "console/console.h"

namespace moontrack {
namespace {

struct Row {
  float hhmm;
  MoonPosition moon;
  char mark;
};

std::vector<Row> sample_rows() {
  std::vector<Row> rows;
  const char marks[] = {' ', 'U', 'W', 'J'};
  for (int m = 0; m <= 1440; ++m) {
    Row r{};
    r.hhmm = static_cast<float>(m / 60 * 100 + m % 60);
    const float t = static_cast<float>(m) / 1440.0F;
    r.moon.azimuth = t * full_turn;
    r.moon.elevation = (t - 0.1F) * 1.5F;
    r.moon.gha = (1.0F - t) * full_turn;
    r.moon.declination = (t - 0.5F) * 0.9F;
    r.mark = marks[m % 4];
    rows.push_back(r);
  }
  return rows;
}

void BM_row_formatting(benchmark::State& state) {
  const std::vector<Row> rows = sample_rows();
  const int out_fd = open("/dev/null", O_WRONLY);
  if (out_fd < 0) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  Console console;
  init_console(console, -1, out_fd);
  for (auto _ : state) {
    for (const Row& r : rows) write_row(console.stream, r.hhmm, r.moon, r.mark);
  }
  flush_console(console);
  close(out_fd);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * rows.size()));
  // Seconds per row, printed with its unit.
  state.counters["time_per_instant"] = benchmark::Counter(
      static_cast<double>(rows.size()),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_row_formatting);

}  // namespace
}  // namespace moontrack
