// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "radio/period_schedule.h"

namespace moontrack::radio {
namespace {

constexpr double hour = 1797832800.0;  // 2026-12-21 06:00:00 UTC, on the hour

// Like start_s, next_switch_s is an offset from `hour`; the loop adds `hour` back before it
// compares. An empty next_tx_s means that next_tx_start must return nothing, as in the ptt case.
struct PeriodCase {
  const char* what;
  double period_s;
  TxChoice tx;
  double at_s;  // from `hour`
  long index;
  bool transmitting;
  double start_s;  // from `hour`
  double next_switch_s;
  std::optional<double> next_tx_s;  // from `hour`
};

TEST(PeriodSchedule, counts_periods_from_the_hour) {
  // Periods are numbered within their own hour, so an hour can end on an even number and the next
  // begin on 0. With 420 s, 60 s before the hour is 3540 s into the previous one: period 8, begun
  // at 3360 s (-240). It would run to 3780 s but is cut at 3600, so the switch comes at 0, where
  // another even period starts.
  const PeriodCase cases[] = {
      {"60 s even, on the hour", 60, TxChoice::even, 0, 0, true, 0, 60, 120},
      {"60 s even, last second of the first", 60, TxChoice::even, 59.5, 0, true, 0, 60, 120},
      {"60 s even, second period", 60, TxChoice::even, 60, 1, false, 60, 120, 120},
      {"60 s odd, on the hour", 60, TxChoice::odd, 0, 0, false, 0, 60, 60},
      {"60 s odd, second period", 60, TxChoice::odd, 61, 1, true, 60, 120, 180},
      {"30 s even, third period", 30, TxChoice::even, 75, 2, true, 60, 90, 120},
      {"30 s odd, 06:00:45", 30, TxChoice::odd, 45, 1, true, 30, 60, 90},
      {"15 s odd, 06:00:14", 15, TxChoice::odd, 14, 0, false, 0, 15, 15},
      {"15 s even, 06:00:16", 15, TxChoice::even, 16, 1, false, 15, 30, 30},
      {"120 s even, 06:03:00", 120, TxChoice::even, 180, 1, false, 120, 240, 240},
      {"120 s odd, 06:01:59", 120, TxChoice::odd, 119, 0, false, 0, 120, 120},
      // The hour before: 05:59 is period 59, odd; 06:00 starts again at 0.
      {"60 s odd, the last minute of the hour", 60, TxChoice::odd, -30, 59, true, -60, 0, 60},
      {"60 s even, the last minute of the hour", 60, TxChoice::even, -30, 59, false, -60, 0, 0},
      {"120 s even, across the hour", 120, TxChoice::even, -1, 29, false, -120, 0, 0},
      // 144 s: 25 periods an hour, so two even ones meet at the hour.
      {"144 s even, the hour's last", 144, TxChoice::even, -10, 24, true, -144, 0, 0},
      {"144 s odd, the hour's last", 144, TxChoice::odd, -10, 24, false, -144, 0, 144},
      // A length that does not divide the hour: the last period is short.
      {"7 min, short last period", 420, TxChoice::even, -60, 8, true, -4 * 60.0, 0, 0},
      {"ptt: grid only", 60, TxChoice::ptt, 61, 1, false, 60, 120, std::nullopt},
  };
  for (const PeriodCase& c : cases) {
    const PeriodSettings settings{c.period_s, c.tx};
    const PeriodState p = period_at(hour + c.at_s, settings);
    EXPECT_EQ(p.index, c.index) << c.what;
    EXPECT_EQ(p.transmitting, c.transmitting) << c.what;
    EXPECT_DOUBLE_EQ(p.start_s, hour + c.start_s) << c.what;
    EXPECT_DOUBLE_EQ(p.next_switch_s, hour + c.next_switch_s) << c.what;
    // The answer is a later period even while one is being transmitted: 60 s even at offset 0
    // gives 120, not 0.
    const auto next = next_tx_start(hour + c.at_s, settings);
    // This has to be an ASSERT: the comparison below dereferences the expected value whenever
    // `next` holds one. A mismatch ends the whole test, so the cases after it do not run.
    ASSERT_EQ(next.has_value(), c.next_tx_s.has_value()) << c.what;
    if (next) {
      EXPECT_DOUBLE_EQ(*next, hour + *c.next_tx_s) << c.what;
    }
  }
}

TEST(PeriodSchedule, a_whole_hour_alternates_and_the_next_transmit_period_is_always_ahead) {
  // Each length gives an even number of periods an hour (240, 120, 60, 30), so the last is odd and
  // the alternation carries on over the hour. With 144 s there are 25, and the check would fail at
  // the hour.
  for (const double period : {15.0, 30.0, 60.0, 120.0}) {
    for (const TxChoice tx : {TxChoice::even, TxChoice::odd}) {
      const PeriodSettings settings{period, tx};
      // Taken from the last period of the previous hour, so that the first pass already checks the
      // change at the hour.
      bool previous = period_at(hour - 0.5, settings).transmitting;
      for (double t = hour; t < hour + 3600.0; t += period) {
        const PeriodState p = period_at(t + 0.5, settings);
        EXPECT_NE(p.transmitting, previous) << period << " s at " << t - hour;
        previous = p.transmitting;
        // Dereferenced unchecked because tx is even or odd here; with ptt there would be no value.
        const double next = *next_tx_start(t + 0.5, settings);
        EXPECT_GT(next, t + 0.5);
        // The longest wait is just after a transmit period began: at 60 s, half a second in, the
        // next is 119.5 s away, within the limit of 120.
        EXPECT_LE(next - (t + 0.5), 2.0 * period);
        // Asked at the exact start, which must already count as part of the new period.
        EXPECT_TRUE(period_at(next, settings).transmitting) << period << " s at " << t - hour;
      }
    }
  }
}

}  // namespace
}  // namespace moontrack::radio
