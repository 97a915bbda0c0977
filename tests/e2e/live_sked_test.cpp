// SPDX-License-Identifier: GPL-3.0-or-later
// The sked's columns of the live program's lines: the radio's frequencies
// through either side of a transverter's oscillator, and the periods and
// the transmit frequency's instant through a rehearsed run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "live_program.h"

namespace moontrack::e2e {
namespace {

using harness::Result;

// The lines of a run as maps from column name to field.
std::vector<std::map<std::string, std::string>> records(const Result& r) {
  const std::vector<std::string> lines = harness::split_lines(r.out, "\n");
  std::vector<std::map<std::string, std::string>> out;
  if (lines.empty()) return out;
  const std::vector<std::string> names = harness::split_fields(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> f = harness::split_fields(lines[i]);
    EXPECT_EQ(f.size(), names.size()) << lines[i];
    std::map<std::string, std::string>& m = out.emplace_back();
    for (std::size_t k = 0; k < names.size() && k < f.size(); ++k) m[names[k]] = f[k];
  }
  return out;
}

double number(const std::map<std::string, std::string>& m, const char* name) {
  const auto it = m.find(name);
  EXPECT_NE(it, m.end()) << name;
  return it == m.end() ? NAN : std::strtod(it->second.c_str(), nullptr);
}

// The Moon rising at JO62qm.
const std::vector<std::string> station{"--locator", "JO62qm", "--at", "2025-03-14T21:00:10Z"};

std::vector<std::string> with(std::vector<std::string> more) {
  std::vector<std::string> args = station;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(LiveSked, the_radio_follows_rf_on_the_low_side_and_mirrors_it_on_the_high) {
  SKIP_WITHOUT_LIVE();
  const std::string home = scratch_folder();
  const std::vector<std::string> own_echo{"--sked", "10368.1", "--doppler", "own-echo", "--once"};
  std::vector<std::string> low = own_echo, high = own_echo;
  low.insert(low.end(), {"--lo", "10224"});
  high.insert(high.end(), {"--lo", "10512.2,high", "--rig-offset", "250"});
  const auto l = records(run_live(with(low), home));
  const auto h = records(run_live(with(high), home));
  ASSERT_EQ(l.size(), 1u);
  ASSERT_EQ(h.size(), 1u);
  const double sked = 10368.1e6;
  EXPECT_EQ(l[0].at("doppler_mode"), "own-echo");
  EXPECT_DOUBLE_EQ(number(l[0], "sked_hz"), sked);
  // The own echo of a rising Moon comes back high; the transmitter stays on
  // the sked frequency. The shift is the self-echo Doppler to within the
  // few hertz the flight time moves it.
  const double shift = number(l[0], "rf_rx_hz") - sked;
  EXPECT_GT(shift, 1000.0);
  EXPECT_NEAR(shift, number(l[0], "doppler_self_hz"), 5.0);
  EXPECT_DOUBLE_EQ(number(l[0], "rf_tx_hz"), sked);
  EXPECT_NEAR(number(l[0], "radio_rx_hz"), 144.1e6 + shift, 0.11);
  EXPECT_NEAR(number(l[0], "radio_tx_hz"), 144.1e6, 0.11);
  EXPECT_NEAR(number(h[0], "radio_rx_hz"), 144.1e6 - shift + 250.0, 0.11);
  EXPECT_NEAR(number(h[0], "radio_tx_hz"), 144.1e6 + 250.0, 0.11);
}

TEST(LiveSked, periods_switch_on_the_grid_and_the_transmit_frequency_is_for_the_periods_middle) {
  SKIP_WITHOUT_LIVE();
  const std::string home = scratch_folder();
  // 30-second periods, transmitting in the second of each pair: a line every
  // 5 s from 21:00:10 across two switches, at 20 times real time.
  const Result r = run_live(with({"--sked", "10368.1", "--doppler", "cfom", "--period", "30", "--tx",
                                  "odd", "--every", "5", "--speed", "20"}),
                            home, 12);
  const auto lines = records(r);
  ASSERT_GE(lines.size(), 10u) << r.out << r.err;
  for (const auto& m : lines) {
    SCOPED_TRACE(m.at("time_utc"));
    const int second = std::stoi(m.at("time_utc").substr(17, 2));
    const int minute = std::stoi(m.at("time_utc").substr(14, 2));
    const long index = (minute * 60 + second) / 30;
    EXPECT_EQ(number(m, "period_index"), static_cast<double>(index));
    EXPECT_EQ(m.at("period"), index % 2 == 1 ? "tx" : "rx");
    EXPECT_DOUBLE_EQ(number(m, "period_switch_s"), 30.0 - (second % 30));
    // The transmit frequency is for the middle of the transmit period under
    // way, or of the next: second 45 of this minute.
    EXPECT_EQ(m.at("tx_for_utc").substr(11), "21:0" + std::to_string(minute) + ":45Z");
    // cfom transmits below the sked frequency on a rising Moon.
    EXPECT_LT(number(m, "rf_tx_hz"), 10368.1e6 - 1000.0);
  }
}

}  // namespace
}  // namespace moontrack::e2e
