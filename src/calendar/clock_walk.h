// SPDX-License-Identifier: GPL-3.0-or-later
// The clock times of a day, walked once with the day-end test, the clamp to
// 2400 and the clock step, and replayed on the days after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/program_line.h"
#include "numeric/program_lines.h"

namespace moontrack {

// One row's clock: the clock time and its day fraction, and whether the
// day-end test clamped it to 2400.
struct ClockRow {
  float hhmm = 0.0F;
  float day_fraction = 0.0F;
  bool clamped = false;
};

// The rows of a day at one increment. The clock of a day depends on nothing
// but the increment (every day starts at 0000), so once a whole day has been
// walked with the clock operations its rows are known for every later day.
struct ClockSchedule {
  // A day with more rows than this is not recorded (an increment of a
  // fraction of a minute): each of its days walks the clock itself.
  static constexpr std::size_t max_rows = 4096;
  std::uint32_t step_bits = 0;   // the increment the rows belong to, bit for bit
  bool complete = false;         // rows holds a whole day
  std::vector<ClockRow> rows;
};

// Walks one day's clock: with the clock operations while the schedule holds
// no whole day for the increment (recording the rows on the way), by replay
// once it does.
//
// Both ways start the same program lines in the same order: for every row
// clock_check, clock_clamp when clamped, day_fraction; clock_step after it;
// clock_check once more when the day is over. A replayed row is the one the
// operations gave, so nothing the operations could raise can happen on a
// replayed day: the day they were recorded from ran without a failure.
//
//   ClockWalk walk(schedule, step_minutes);
//   while (walk.next_row()) { ... walk.hhmm(), walk.day_fraction() ...; walk.step(); }
class ClockWalk {
 public:
  ClockWalk(ClockSchedule& schedule, float step_minutes);

  // The next row of the day; false when the day is over.
  // The replay is here, to be inlined into the sweep: it runs for every row
  // of every day but the first.
  bool next_row() {
    if (!replay_) [[unlikely]] return walk_next_row();
    begin_line(line::clock_check);
    if (index_ == schedule_.rows.size()) return false;
    const ClockRow& row = schedule_.rows[index_];
    if (row.clamped) begin_line(line::clock_clamp);
    begin_line(line::day_fraction);
    hhmm_ = row.hhmm;
    day_fraction_ = row.day_fraction;
    return true;
  }
  // Advances the clock past the current row.
  void step() {
    if (!replay_) [[unlikely]] {
      walk_step();
      return;
    }
    begin_line(line::clock_step);
    ++index_;
  }

  float hhmm() const { return hhmm_; }
  float day_fraction() const { return day_fraction_; }

 private:
  // The first day's rows, with the clock operations.
  bool walk_next_row();
  void walk_step();

  ClockSchedule& schedule_;
  float step_minutes_;
  bool replay_;
  bool recording_;
  std::size_t index_ = 0;       // replay: the next row
  float hhmm_ = 0.0F;
  float day_fraction_ = 0.0F;
  bool end_row_done_ = false;   // the 2400 row has been given
};

}  // namespace moontrack
