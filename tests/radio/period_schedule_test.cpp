// SPDX-License-Identifier: GPL-3.0-or-later
// The period grid: which period an instant is in, whether it is this
// station's to transmit, and where the next transmit period starts, for the
// usual lengths, both halves, and across the hour.
#include <gtest/gtest.h>

#include <optional>

#include "radio/period_schedule.h"

namespace moontrack::radio {
namespace {

// 2025-03-14T21:00:00Z, an hour's start.
constexpr double hour = 1741986000.0;

struct PeriodCase {
  const char* name;
  double period_s;
  TxChoice tx;
  double at;  // seconds after `hour`
  long index;
  bool transmitting;
  double start;        // after `hour`
  double next_switch;  // after `hour`
  std::optional<double> next_tx;  // after `hour`
};

TEST(PeriodSchedule, places_an_instant_on_the_grid_from_the_hour) {
  const PeriodCase cases[] = {
      {"60 even, first second of the hour", 60, TxChoice::even, 0, 0, true, 0, 60, 120},
      {"60 odd, first second of the hour", 60, TxChoice::odd, 0, 0, false, 0, 60, 60},
      {"60 even, just before the first switch", 60, TxChoice::even, 59.999, 0, true, 0, 60, 120},
      {"60 even, on the switch", 60, TxChoice::even, 60, 1, false, 60, 120, 120},
      {"30 odd, second pair", 30, TxChoice::odd, 95, 3, true, 90, 120, 150},
      {"15 even", 15, TxChoice::even, 44, 2, true, 30, 45, 60},
      {"15 odd", 15, TxChoice::odd, 44, 2, false, 30, 45, 45},
      {"120 odd", 120, TxChoice::odd, 130, 1, true, 120, 240, 360},
      {"120 even", 120, TxChoice::even, 130, 1, false, 120, 240, 240},
      // The hour's last period is odd (59 with 60 s); the next hour starts
      // again with an even one.
      {"60 even, last period of the hour", 60, TxChoice::even, 3599, 59, false, 3540, 3600, 3600},
      {"60 odd, last period of the hour", 60, TxChoice::odd, 3599, 59, true, 3540, 3600, 3660},
      {"30 even, across the hour", 30, TxChoice::even, 3600 + 10, 0, true, 3600, 3630, 3660},
      {"ptt keeps the grid", 60, TxChoice::ptt, 75, 1, false, 60, 120, std::nullopt},
      // 7 s does not divide the hour: its last period is cut short so the
      // next hour starts on its own grid.
      {"7 s, the hour's short last period", 7, TxChoice::even, 3598, 514, true, 3598, 3600, 3600},
  };
  for (const PeriodCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PeriodSettings settings{c.period_s, c.tx};
    const PeriodState p = period_at(hour + c.at, settings);
    EXPECT_EQ(p.index, c.index);
    EXPECT_EQ(p.transmitting, c.transmitting);
    EXPECT_DOUBLE_EQ(p.start_s - hour, c.start);
    EXPECT_DOUBLE_EQ(p.next_switch_s - hour, c.next_switch);
    const std::optional<double> next = next_tx_start(hour + c.at, settings);
    ASSERT_EQ(next.has_value(), c.next_tx.has_value());
    if (next) {
      EXPECT_DOUBLE_EQ(*next - hour, *c.next_tx);
    }
  }
}

}  // namespace
}  // namespace moontrack::radio
