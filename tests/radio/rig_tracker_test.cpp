// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "radio/fake_rig.h"
#include "radio/rig_tracker.h"

namespace moontrack::radio {
namespace {

using test::FakeRig;

constexpr double t0 = 1797832800.0;  // 2026-12-21 06:00:00 UTC, on the hour

// The wanted frequencies of the runs below: the receive one drifts at `drift`
// Hz a second; the transmit one says which period it is for, so that a set
// can be matched with its period.
struct Drift {
  double hz_per_s = 10.0;
  RigWanted at(double t, const PeriodSettings& period) const {
    return {144.1e6 + hz_per_s * (t - t0), 144.2e6 + (transmit_period_start(t, period) - t0)};
  }
};

// Updates each second from `from` (offset from t0, a quarter second past
// the second) for `seconds`; `each` runs before every update.
void run(RigTracker& tracker, FakeRig& rig, const PeriodSettings& period, double from, double seconds,
         Drift drift = {}, const std::function<void(double)>& each = {}) {
  for (double t = t0 + from + 0.25; t < t0 + from + seconds; t += 1.0) {
    rig.now_s = t;
    if (each) each(t);
    tracker.update(t, drift.at(t, period));
  }
}

bool told(const std::vector<RigEvent>& events, std::string_view part) {
  return std::any_of(events.begin(), events.end(),
                     [&](const RigEvent& e) { return e.text.find(part) != std::string::npos; });
}

TEST(RigTracker, pauses_between_reopens_double_up_to_thirty_seconds) {
  const double want[] = {1, 2, 4, 8, 16, 30, 30};
  for (int failures = 0; failures < 7; ++failures) EXPECT_DOUBLE_EQ(rig_reopen_pause_s(failures), want[failures]);
}

TEST(RigTracker, start_reports_why_the_rig_cannot_be_opened_or_read) {
  FakeRig unreachable;
  unreachable.reachable = false;
  RigTracker a(unreachable, {});
  EXPECT_EQ(a.start(), Fault::device("IO error", test::fake_io_error_code));

  FakeRig silent;
  silent.answering = false;
  RigTracker b(silent, {});
  EXPECT_EQ(b.start(), Fault::device("IO error", test::fake_io_error_code));
  EXPECT_FALSE(silent.is_open);  // closed again
}

// With split: the transmit VFO set once per transmit period, in the second
// before it, with that period's frequency; the receive VFO only outside
// transmit periods.
TEST(RigTracker, split_sets_transmit_once_in_the_last_second_and_receive_outside_transmissions) {
  const PeriodSettings cases[] = {
      {60, TxChoice::even}, {60, TxChoice::odd}, {30, TxChoice::even}, {15, TxChoice::odd}, {120, TxChoice::even}};
  for (const PeriodSettings& period : cases) {
    SCOPED_TRACE(std::to_string(period.period_s) + (period.tx == TxChoice::even ? " s even" : " s odd"));
    FakeRig rig;
    RigTracker tracker(rig, {period, 1.0, 1.0});
    ASSERT_FALSE(tracker.start());
    EXPECT_TRUE(rig.split_on);
    // Ten minutes across the hour.
    run(tracker, rig, period, -300, 600);
    std::vector<double> tx_periods;
    for (const auto& set : rig.sets) {
      if (set.vfo == 't') {
        const double start = transmit_period_start(set.at_s, period);
        EXPECT_GE(set.at_s, start - 1.0) << set.at_s - t0;
        EXPECT_FALSE(period_at(set.at_s, period).transmitting) << set.at_s - t0;
        EXPECT_DOUBLE_EQ(set.hz, 144.2e6 + (start - t0));
        tx_periods.push_back(start);
      } else {
        EXPECT_FALSE(period_at(set.at_s, period).transmitting) << set.at_s - t0;
      }
    }
    EXPECT_TRUE(std::adjacent_find(tx_periods.begin(), tx_periods.end()) == tx_periods.end()) << "set twice";
    size_t periods = 0;  // whose window holds an update (05:55:00.25 to 06:04:59.25)
    for (double t = *next_tx_start(t0 - 299.25, period); t <= t0 + 300.0; t = *next_tx_start(t, period)) {
      ++periods;
    }
    EXPECT_EQ(tx_periods.size(), periods);
    EXPECT_EQ(tracker.status().state, period_at(t0 + 299.25, period).transmitting ? RigState::transmitting
                                                                                  : RigState::tracking);
  }
}

TEST(RigTracker, receive_changes_only_beyond_the_step_or_the_coarser_tuning_step) {
  struct Case {
    const char* what;
    double step_hz, tuning_step_hz, drift_hz_per_s;
  };
  const Case cases[] = {
      {"1 Hz step, slow drift", 1.0, 1.0, 0.3},
      {"10 Hz step, fast drift", 10.0, 1.0, 2.0},
      {"the rig's 10 Hz is coarser than 1 Hz", 1.0, 10.0, 2.0},
  };
  for (const Case& c : cases) {
    const PeriodSettings period{60, TxChoice::even};
    FakeRig rig;
    rig.model_caps.tuning_step_hz = c.tuning_step_hz;
    RigTracker tracker(rig, {period, c.step_hz, 1.0});
    ASSERT_FALSE(tracker.start());
    const double step = std::max(c.step_hz, c.tuning_step_hz);
    double last = 0.0;
    int sets = 0;
    // A receive period (06:01): within it the rig never lags by more than
    // the step and the rounding, and each change is more than the step.
    run(tracker, rig, period, 60, 58, {c.drift_hz_per_s});
    for (const auto& set : rig.sets) {
      if (set.vfo != 'r') continue;
      EXPECT_DOUBLE_EQ(std::fmod(set.hz, c.tuning_step_hz), 0.0) << c.what;
      if (sets++ > 0) {
        EXPECT_GT(set.hz - last, step - c.tuning_step_hz) << c.what;
      }
      last = set.hz;
    }
    const double wanted = Drift{c.drift_hz_per_s}.at(t0 + 117.25, period).rx_hz;
    EXPECT_LE(std::fabs(rig.vfo_hz - wanted), step + c.tuning_step_hz / 2) << c.what;
    const double expected_sets = 58.0 * c.drift_hz_per_s / step;
    EXPECT_LE(sets, expected_sets + 2) << c.what;
  }
}

TEST(RigTracker, a_transmission_holds_the_transmit_change_until_it_stops) {
  const PeriodSettings period{60, TxChoice::even};
  FakeRig rig;
  RigTracker tracker(rig, {period, 1.0, 1.0});
  ASSERT_FALSE(tracker.start());
  // Keyed by hand from 06:01:50 to 06:02:30, across the window before the
  // transmit period at 06:02 and into it.
  run(tracker, rig, period, 60, 180, {}, [&](double t) { rig.ptt = t >= t0 + 110 && t < t0 + 150; });
  const auto events = tracker.take_events();
  EXPECT_TRUE(told(events, "transmitting: the transmit frequency is left unchanged"));
  for (const auto& set : rig.sets) {
    EXPECT_FALSE(set.at_s >= t0 + 110 && set.at_s < t0 + 180) << "a change while transmitting at " << set.at_s - t0;
  }
  // Once it stopped (06:03, the receive period), the change went out, for
  // the next transmit period.
  const auto tx = std::find_if(rig.sets.begin(), rig.sets.end(),
                               [](const FakeRig::Set& s) { return s.vfo == 't' && s.at_s > t0 + 150; });
  ASSERT_NE(tx, rig.sets.end());
  EXPECT_NEAR(tx->at_s, t0 + 180.25, 0.01);
  EXPECT_DOUBLE_EQ(tx->hz, 144.2e6 + 240);
}

TEST(RigTracker, with_ptt_the_transmit_frequency_goes_out_before_each_switch_and_nothing_while_keyed) {
  const PeriodSettings period{30, TxChoice::ptt};
  FakeRig rig;
  RigTracker tracker(rig, {period, 1.0, 1.0});
  ASSERT_FALSE(tracker.start());
  run(tracker, rig, period, 0, 120, {}, [&](double t) { rig.ptt = t >= t0 + 30 && t < t0 + 60; });
  std::vector<double> tx_sets;
  for (const auto& set : rig.sets) {
    EXPECT_FALSE(set.at_s >= t0 + 30 && set.at_s < t0 + 60) << "a change while keyed at " << set.at_s - t0;
    if (set.vfo == 't') tx_sets.push_back(set.at_s - t0);
  }
  // Before 06:00:30; the one before 06:01:00 held by the key and made up
  // when it is released, for 06:01:30, which is then not set again; before
  // 06:02:00.
  const std::vector<double> want = {29.25, 60.25, 119.25};
  EXPECT_EQ(tx_sets, want);
  EXPECT_EQ(tracker.status().ptt, std::optional<bool>(false));
}

TEST(RigTracker, without_split_the_frequency_switches_with_the_periods) {
  struct Case {
    const char* what;
    bool claims_split;
  };
  for (const Case c : {Case{"no split in the caps", false}, Case{"split refused when asked", true}}) {
    const PeriodSettings period{60, TxChoice::odd};
    FakeRig rig;
    rig.model_caps.split = c.claims_split;
    rig.split_refused = true;
    RigTracker tracker(rig, {period, 1.0, 1.0});
    ASSERT_FALSE(tracker.start()) << c.what;
    EXPECT_TRUE(told(tracker.take_events(), "has no split: its frequency is set at each switch")) << c.what;
    EXPECT_FALSE(tracker.status().split);
    run(tracker, rig, period, 0, 180);
    for (const auto& set : rig.sets) {
      EXPECT_EQ(set.vfo, 'r') << c.what;
    }
    // From the second before a transmit period to its end the rig holds
    // that period's transmit frequency, untouched; then receive again.
    for (const auto& set : rig.sets) {
      const bool tx_value = set.hz >= 144.2e6;
      const bool window = !period_at(set.at_s, period).transmitting && period_at(set.at_s + 1.0, period).transmitting;
      EXPECT_EQ(tx_value, window) << c.what << " at " << set.at_s - t0;
      if (tx_value) {
        EXPECT_DOUBLE_EQ(set.hz, 144.2e6 + (transmit_period_start(set.at_s, period) - t0)) << c.what;
      }
      EXPECT_FALSE(set.at_s > t0 + 60 && set.at_s < t0 + 120) << c.what << " changed while transmitting";
    }
    const auto back = std::find_if(rig.sets.begin(), rig.sets.end(),
                                   [](const FakeRig::Set& s) { return s.at_s > t0 + 60; });
    ASSERT_NE(back, rig.sets.end());
    EXPECT_NEAR(back->at_s, t0 + 120.25, 0.01) << c.what;
    EXPECT_LT(back->hz, 144.2e6) << c.what;
  }
}

TEST(RigTracker, without_split_a_keyed_rig_misses_the_transmit_switch_and_says_so) {
  const PeriodSettings period{60, TxChoice::even};
  FakeRig rig;
  rig.model_caps.split = false;
  RigTracker tracker(rig, {period, 1.0, 1.0});
  ASSERT_FALSE(tracker.start());
  // Keyed across the window before 06:02 and into that period.
  run(tracker, rig, period, 90, 60, {}, [&](double t) { rig.ptt = t >= t0 + 115 && t < t0 + 125; });
  for (const auto& set : rig.sets) {
    EXPECT_LT(set.hz, 144.2e6) << "the transmit frequency went out at " << set.at_s - t0;
    EXPECT_FALSE(set.at_s > t0 + 115 && set.at_s < t0 + 180) << "a change while keyed or transmitting";
  }
  EXPECT_TRUE(told(tracker.take_events(), "transmit frequency not set for the period that began"));
}

TEST(RigTracker, a_lost_rig_is_reopened_with_a_growing_pause_until_it_reads) {
  const PeriodSettings period{60, TxChoice::even};
  FakeRig rig;
  RigTracker tracker(rig, {period, 1.0, 1.0});
  ASSERT_FALSE(tracker.start());
  run(tracker, rig, period, 60, 5);
  rig.answering = false;
  rig.reachable = false;
  std::vector<double> attempts;
  int opens = rig.opens;
  run(tracker, rig, period, 65, 40, {}, [&](double t) {
    if (rig.opens != opens) attempts.push_back(t - t0);
    opens = rig.opens;
  });
  EXPECT_EQ(tracker.status().state, RigState::lost);
  ASSERT_TRUE(tracker.status().fault);
  EXPECT_EQ(tracker.status().fault->code, test::fake_io_error_code);
  EXPECT_TRUE(told(tracker.take_events(), "rig fake lost: IO error; reopening in 1 s"));
  // Lost at 65.25; attempts after 1, 2, 4, 8, 16 s (each seen at the update after).
  const std::vector<double> want = {67.25, 69.25, 73.25, 81.25, 97.25};
  EXPECT_EQ(attempts, want);

  // Open but not answering: still lost, the pause still growing.
  rig.reachable = true;
  run(tracker, rig, period, 105, 30);
  EXPECT_EQ(tracker.status().state, RigState::lost);
  EXPECT_DOUBLE_EQ(tracker.status().retry_pause_s, 30.0);

  // Answering again: reopened at the next attempt (06:02:37, in a transmit
  // period: nothing is set), and the receive frequency goes out again once
  // it has ended.
  rig.answering = true;
  rig.vfo_hz = 7.0e6;
  run(tracker, rig, period, 135, 45);
  EXPECT_EQ(tracker.status().state, RigState::transmitting);
  EXPECT_EQ(rig.vfo_hz, 7.0e6);
  run(tracker, rig, period, 180, 2);
  EXPECT_NE(tracker.status().state, RigState::lost);
  EXPECT_TRUE(told(tracker.take_events(), "rig fake reopened"));
  EXPECT_TRUE(rig.split_on);
  EXPECT_GT(rig.vfo_hz, 144e6);
}

}  // namespace
}  // namespace moontrack::radio
