// SPDX-License-Identifier: GPL-3.0-or-later
// The frequencies to transmit and receive on: the formulas of each mode
// with their signs for a rising and a setting Moon, the radio's dial on
// both sides of a transverter's oscillator, and the instants each path is
// counted at, checked against the signal's time of flight worked out here
// from the ephemeris' distances alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "ephemeris/ephemeris_constants.h"
#include "live/doppler_plan.h"

namespace moontrack {
namespace {

constexpr double sked_hz = 10368.1e6;

// Paths of a Moon approaching both stations (rising: positive Dopplers)
// and receding from both (setting: negative). The values differ per path so
// that a formula taking the wrong one shows.
constexpr PathDopplers rising{11000.0, 11000.0, 7000.0, 11200.0, 6800.0};
constexpr PathDopplers setting{-9000.0, -9000.0, -4000.0, -9100.0, -3900.0};

struct ModeCase {
  const char* name;
  DopplerMode mode;
  PathDopplers paths;
  double rx_hz, tx_hz;  // RF, against the sked frequency
};

TEST(DopplerPlan, moves_each_way_by_the_paths_its_mode_corrects) {
  const ModeCase cases[] = {
      {"none, rising", DopplerMode::none, rising, 0.0, 0.0},
      {"none, setting", DopplerMode::none, setting, 0.0, 0.0},
      // The own echo comes back above the sked frequency while the Moon
      // approaches, below it while it recedes; the transmitter stays put.
      {"own echo, rising", DopplerMode::own_echo, rising, 22000.0, 0.0},
      {"own echo, setting", DopplerMode::own_echo, setting, -18000.0, 0.0},
      // cfom: transmit below the sked frequency by the up path so that the
      // signal arrives on it at the Moon; receive above it by the down path.
      {"cfom, rising", DopplerMode::cfom, rising, 11000.0, -11200.0},
      {"cfom, setting", DopplerMode::cfom, setting, -9000.0, 9100.0},
      // full: the DX's sked-frequency signal comes in shifted by both its
      // paths; this station's signal is pre-shifted by both of its paths.
      {"full, rising", DopplerMode::full, rising, 18000.0, -18000.0},
      {"full, setting", DopplerMode::full, setting, -13000.0, 13000.0},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const RfFrequencies f = rf_frequencies(c.mode, sked_hz, c.paths);
    EXPECT_DOUBLE_EQ(f.rx_hz - sked_hz, c.rx_hz);
    EXPECT_DOUBLE_EQ(f.tx_hz - sked_hz, c.tx_hz);
  }
}

struct DialCase {
  const char* name;
  RadioDial dial;
  double rf_hz;
  double radio_hz;
};

TEST(DopplerPlan, carries_rf_to_the_radio_through_the_oscillator) {
  const DialCase cases[] = {
      {"no transverter", {}, 144.3e6 + 1200.0, 144.3e6 + 1200.0},
      {"no transverter, with the radio's error", {0.0, false, -150.0}, 144.3e6, 144.3e6 - 150.0},
      // 10368.1 MHz on a 144 MHz IF: a Doppler of +22 kHz is +22 kHz at the
      // radio on the low side and -22 kHz on the high side.
      {"low side", {10224e6, false, 0.0}, sked_hz + 22000.0, 144.1e6 + 22000.0},
      {"low side, setting", {10224e6, false, 0.0}, sked_hz - 18000.0, 144.1e6 - 18000.0},
      {"high side", {10512.2e6, true, 0.0}, sked_hz + 22000.0, 144.1e6 - 22000.0},
      {"high side, setting", {10512.2e6, true, 0.0}, sked_hz - 18000.0, 144.1e6 + 18000.0},
      // The radio's error is added at the radio whatever the side.
      {"high side with the radio's error", {10512.2e6, true, 300.0}, sked_hz, 144.1e6 + 300.0},
  };
  for (const DialCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(radio_frequency(c.rf_hz, c.dial), c.radio_hz, 1e-6);
  }
}

// A station at JO62qm and a DX at FN20, at 10368.1 MHz.
LivePlan plan_for(DopplerMode mode, double lo_mhz = 0.0, bool high = false) {
  LiveSettings c;
  c.station = GeoPoint{52.5, 13.4};
  c.dx = GeoPoint{40.5, -75.0};
  c.freq_mhz = c.sked_mhz.emplace(sked_hz / 1e6);
  c.doppler = mode;
  c.lo.mhz = lo_mhz;
  c.lo.high = high;
  return make_plan(c);
}

constexpr double rising_at = 1741986000.0;   // 2025-03-14T21:00:00Z, Moon in the south-east
constexpr double setting_at = 1742007600.0;  // 2025-03-15T03:00:00Z, Moon in the south-west

TEST(DopplerPlan, signs_follow_the_moon_rising_and_setting) {
  struct Case {
    const char* name;
    double at;
    double sign;     // of this station's one-way Dopplers
    double dx_sign;  // of the DX's
  };
  // At 03:00 the Moon is setting here and still rising at the DX.
  for (const Case& k : {Case{"rising", rising_at, 1.0, 1.0}, Case{"setting", setting_at, -1.0, 1.0}}) {
    SCOPED_TRACE(k.name);
    const PathDopplers d = path_dopplers(plan_for(DopplerMode::full), k.at, k.at);
    for (const double hz : {d.rx_down_here_hz, d.rx_up_here_hz, d.tx_up_here_hz}) EXPECT_GT(hz * k.sign, 100.0);
    for (const double hz : {d.rx_up_dx_hz, d.tx_down_dx_hz}) EXPECT_GT(hz * k.dx_sign, 100.0);
    // The own echo comes back above the sked frequency on a rising Moon;
    // cfom transmits below it.
    const RadioFrequencies echo = frequencies_at(plan_for(DopplerMode::own_echo), k.at, k.at);
    EXPECT_GT((echo.rf_rx_hz - sked_hz) * k.sign, 0.0);
    EXPECT_EQ(echo.rf_tx_hz, sked_hz);
    const RadioFrequencies cfom = frequencies_at(plan_for(DopplerMode::cfom), k.at, k.at);
    EXPECT_LT((cfom.rf_tx_hz - sked_hz) * k.sign, 0.0);
    // Through a high-side oscillator the radio moves the other way.
    const RadioFrequencies high = frequencies_at(plan_for(DopplerMode::own_echo, 10512.2, true), k.at, k.at);
    EXPECT_NEAR(high.radio_rx_hz - 144.1e6, -(echo.rf_rx_hz - sked_hz), 1e-3);
    const RadioFrequencies low = frequencies_at(plan_for(DopplerMode::own_echo, 10224.0), k.at, k.at);
    EXPECT_NEAR(low.radio_rx_hz - 144.1e6, echo.rf_rx_hz - sked_hz, 1e-3);
  }
}

// The distance (m) from a station to the Moon at an instant, from the
// ephemeris.
double distance_m(const LivePlan& plan, const StationSite& site, double t) {
  return moon_at_station(t, EarthOrientation(t, 0.0), site, plan.refraction).distance_m;
}

// The instant light leaving (direction +1) or arriving (-1) at the site at
// t meets the Moon, by fixed-point iteration on the distance; as an offset
// from t, so that no digits are lost to the size of t.
double to_moon_s(const LivePlan& plan, const StationSite& site, double t, double direction) {
  double flight = 0.0;
  for (int i = 0; i < 4; ++i) flight = distance_m(plan, site, t + direction * flight) / light_speed_m_s;
  return direction * flight;
}

// The derivative at t of an offset of instants, by a central difference.
double rate(const std::function<double(double)>& offset, double t) {
  constexpr double h = 1.0;
  return (offset(t + h) - offset(t - h)) / (2.0 * h);
}

// The frequency ratios of the signals, from the times of flight alone:
// received over sent is d(sent instant)/d(received instant).
struct FlightRatios {
  double own_echo;  // heard here at t, over sent here
  double dx_heard;  // heard here at t, over sent by the DX
  double at_moon;   // at the Moon, over sent here at t
  double at_dx;     // heard by the DX, over sent here at t
};

FlightRatios flight_ratios(const LivePlan& plan, double t) {
  const StationSite& here = plan.here;
  const StationSite& dx = *plan.dx;
  // A signal heard here at r: reflected at r + m(r) (m < 0), sent from the
  // station at the reflection minus the flight up.
  const auto reflection_before = [&](double r) { return to_moon_s(plan, here, r, -1.0); };
  const auto echo_sent = [&](double r) {
    const double m = reflection_before(r);
    return m - distance_m(plan, here, r + m) / light_speed_m_s;
  };
  const auto dx_sent = [&](double r) {
    const double m = reflection_before(r);
    return m - distance_m(plan, dx, r + m) / light_speed_m_s;
  };
  // A signal sent here at s: at the Moon at s + u(s), at the DX a flight
  // down later. Ratio of the rates: d(sent)/d(arrival) = 1 / (1 + u').
  const auto reflection_after = [&](double s) { return to_moon_s(plan, here, s, +1.0); };
  const auto dx_arrival = [&](double s) {
    const double u = reflection_after(s);
    return u + distance_m(plan, dx, s + u) / light_speed_m_s;
  };
  return {1.0 + rate(echo_sent, t), 1.0 + rate(dx_sent, t), 1.0 / (1.0 + rate(reflection_after, t)),
          1.0 / (1.0 + rate(dx_arrival, t))};
}

// Near the meridian, where the range rate changes fastest: 2025-03-14T23:30Z.
constexpr double transit_at = 1741995000.0;

TEST(DopplerPlan, counts_each_path_where_its_signal_meets_the_moon) {
  for (const double t : {rising_at, transit_at, setting_at}) {
    SCOPED_TRACE(t);
    const LivePlan echo_plan = plan_for(DopplerMode::own_echo);
    const FlightRatios r = flight_ratios(echo_plan, t);
    // Own echo: sent on the sked frequency, heard at sked x ratio.
    const double echo_hz = sked_hz * r.own_echo;
    EXPECT_NEAR(frequencies_at(echo_plan, t, t).rf_rx_hz, echo_hz, 0.3);
    // cfom: the signal sent at t arrives on the sked frequency at the Moon.
    EXPECT_NEAR(frequencies_at(plan_for(DopplerMode::cfom), t, t).rf_tx_hz * r.at_moon, sked_hz, 0.3);
    // full: the DX hears this station on the sked frequency, and the DX's
    // sked-frequency signal is heard here where the plan receives.
    const RadioFrequencies full = frequencies_at(plan_for(DopplerMode::full), t, t);
    EXPECT_NEAR(full.rf_tx_hz * r.at_dx, sked_hz, 0.3);
    EXPECT_NEAR(full.rf_rx_hz, sked_hz * r.dx_heard, 0.3);
    // The same from the geometry at t alone is off by more than the
    // tolerance: a plan that ignored the flight time would fail above.
    // (With the Moon near the meridian the echo's Doppler moves by about
    // 2 Hz a second.)
    if (t == transit_at) {
      const LiveState at_t = compute_live_state(t, echo_plan);
      const double echo_at_t = sked_hz - 2.0 * sked_hz * at_t.here.range_rate_m_s / light_speed_m_s;
      EXPECT_GT(std::abs(echo_at_t - echo_hz), 1.5);
    }
  }
}

}  // namespace
}  // namespace moontrack
