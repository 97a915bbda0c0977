// SPDX-License-Identifier: GPL-3.0-or-later
// The updates the live program makes, keeping the orientation, the Sun and
// the events from one to the next, against each update worked out afresh:
// at 10,000 instants over two years every shown value agrees to within a
// unit of its last shown digit, through runs of seconds, a clock ten times
// as fast, jumps forward and back, and runs across the events themselves;
// with a sked in full tracking, whose frequencies agree to the hertz.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "live/live_state.h"

namespace moontrack {
namespace {

// A shown value and one unit of its last shown digit.
struct Shown {
  const char* name;
  std::function<double(const LiveState&)> value;
  double unit;
  bool angle;  // compared round the circle
};

const std::vector<Shown>& shown_values() {
  static const std::vector<Shown> v = {
      {"az", [](const LiveState& s) { return s.here.az_rad * rad_to_deg; }, 1e-4, true},
      {"el", [](const LiveState& s) { return s.here.el_rad * rad_to_deg; }, 1e-4, false},
      {"el refracted", [](const LiveState& s) { return s.here.el_refracted_rad * rad_to_deg; }, 1e-4, false},
      {"distance km", [](const LiveState& s) { return s.here.distance_m / 1e3; }, 1e-3, false},
      {"range rate", [](const LiveState& s) { return s.here.range_rate_m_s; }, 1e-3, false},
      {"gha", [](const LiveState& s) { return s.geocentric.gha_rad * rad_to_deg; }, 1e-4, true},
      {"dec", [](const LiveState& s) { return s.geocentric.dec_rad * rad_to_deg; }, 1e-4, false},
      {"lha", [](const LiveState& s) { return s.here.ha_rad * rad_to_deg; }, 1e-4, true},
      {"topo dec", [](const LiveState& s) { return s.here.dec_rad * rad_to_deg; }, 1e-4, false},
      {"echo delay", [](const LiveState& s) { return s.echo_delay_s; }, 1e-6, false},
      {"doppler", [](const LiveState& s) { return s.doppler_self_hz; }, 0.1, false},
      {"sun-moon", [](const LiveState& s) { return s.sun.sun_moon_angle_rad * rad_to_deg; }, 1e-3, false},
      {"sun az", [](const LiveState& s) { return s.sun.sun_az_rad * rad_to_deg; }, 1e-3, true},
      {"sun el", [](const LiveState& s) { return s.sun.sun_el_rad * rad_to_deg; }, 1e-3, false},
      {"illuminated %", [](const LiveState& s) { return s.sun.illuminated * 100.0; }, 1e-2, false},
      {"libration Hz", [](const LiveState& s) { return s.libration_spread_hz; }, 1e-2, false},
      {"dx az", [](const LiveState& s) { return s.dx->az_rad * rad_to_deg; }, 1e-4, true},
      {"dx el", [](const LiveState& s) { return s.dx->el_rad * rad_to_deg; }, 1e-4, false},
      {"dx doppler", [](const LiveState& s) { return s.doppler_dx_hz; }, 0.1, false},
      {"polarisation", [](const LiveState& s) { return s.polarisation_offset_deg; }, 1e-2, false},
  };
  return v;
}

// The events are shown to the second, the search finds each to within a
// quarter of one.
constexpr double event_tolerance_s = 1.0;

void expect_same_event(const char* name, const std::optional<double>& kept,
                       const std::optional<double>& fresh, double at) {
  ASSERT_EQ(kept.has_value(), fresh.has_value()) << name << " at " << std::to_string(at);
  if (kept) {
    EXPECT_NEAR(*kept, *fresh, event_tolerance_s) << name << " at " << std::to_string(at);
  }
}

void expect_same_update(const LiveState& kept, const LiveState& fresh) {
  const std::string at = std::to_string(fresh.at);
  for (const Shown& v : shown_values()) {
    double d = v.value(kept) - v.value(fresh);
    if (v.angle) d = std::remainder(d, 360.0);
    EXPECT_LT(std::abs(d), v.unit) << v.name << " at " << at;
  }
  EXPECT_EQ(kept.up_here, fresh.up_here) << at;
  EXPECT_EQ(kept.up_dx, fresh.up_dx) << at;
  EXPECT_EQ(kept.sun.waxing, fresh.sun.waxing) << at;
  ASSERT_EQ(kept.sked.has_value(), fresh.sked.has_value()) << at;
  if (kept.sked && kept.sked->frequencies) {
    // The frequencies are shown to the hertz.
    const RadioFrequencies& k = *kept.sked->frequencies;
    const RadioFrequencies& f = *fresh.sked->frequencies;
    for (const auto& [a, b] : {std::pair{k.rf_rx_hz, f.rf_rx_hz}, std::pair{k.rf_tx_hz, f.rf_tx_hz},
                               std::pair{k.radio_rx_hz, f.radio_rx_hz},
                               std::pair{k.radio_tx_hz, f.radio_tx_hz}}) {
      EXPECT_LT(std::abs(a - b), 1.0) << "sked frequencies at " << at;
    }
  }
  expect_same_event("rise", kept.events.rise, fresh.events.rise, fresh.at);
  expect_same_event("set", kept.events.set, fresh.events.set, fresh.at);
  expect_same_event("window open", kept.events.window_open, fresh.events.window_open, fresh.at);
  expect_same_event("window close", kept.events.window_close, fresh.events.window_close, fresh.at);
}

// How the clock moves between runs of updates.
enum class Move { forward_days, back_hours, before_next_event, back_seconds };

TEST(CachedUpdate, agrees_with_fresh_updates_through_runs_jumps_and_events) {
  LiveSettings c;
  c.station = GeoPoint{52.5, 13.4};
  c.station_text = "test";
  c.freq_mhz = 10368.1;
  c.min_el_deg = 5.0;
  c.dx = GeoPoint{40.5, -75.0};
  c.dx_text = "test";
  c.dut1_s = 0.1;
  c.sked_mhz = 10368.1;
  c.doppler = DopplerMode::full;
  c.lo.mhz = 10224.0;
  const LivePlan plan = make_plan(c);

  std::mt19937 random(32);
  LiveCache cache;
  double at = 1735689600.0;  // 2025-01-01T00:00:00Z
  int updates = 0;
  const Move moves[] = {Move::forward_days, Move::before_next_event, Move::back_hours,
                        Move::before_next_event, Move::back_seconds};
  for (int run = 0; updates < 10000; ++run) {
    // A run: a hundred updates at one or ten seconds apart (--speed 10).
    const double step = run % 3 == 2 ? 10.0 : 1.0;
    for (int i = 0; i < 100; ++i, ++updates) {
      const LiveState kept = compute_live_state(at, plan, cache);
      const LiveState fresh = compute_live_state(at, plan);
      expect_same_update(kept, fresh);
      if (testing::Test::HasFailure()) return;
      at += step;
    }
    switch (moves[run % 5]) {
      case Move::forward_days:
        at += std::uniform_real_distribution<double>(0.2, 12.0)(random) * 86400.0;
        break;
      case Move::back_hours:
        at -= std::uniform_real_distribution<double>(0.1, 30.0)(random) * 3600.0;
        break;
      case Move::back_seconds:
        at -= std::uniform_int_distribution<int>(1, 200)(random);
        break;
      case Move::before_next_event: {
        // Forty seconds before the earliest of the coming events, so that
        // the run passes it.
        const MoonEvents e = compute_live_state(at, plan).events;
        double next = at + 86400.0;
        for (const auto& t : {e.rise, e.set, e.window_open, e.window_close}) {
          if (t && *t < next) next = *t;
        }
        at = std::floor(next) - 40.0;
        break;
      }
    }
  }
  // The events were kept, not searched at every update: a search for each
  // run and for each event passed, and few besides.
  EXPECT_LT(cache.events.searches(), 400) << cache.events.searches() << " searches";
}

}  // namespace
}  // namespace moontrack
