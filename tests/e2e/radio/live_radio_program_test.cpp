// SPDX-License-Identifier: GPL-3.0-or-later
// The live program tuning Hamlib's dummy rig through rigctld on a loopback
// port: receive and transmit through a few periods in simulated time, a
// daemon that dies and comes back, the operator keying the rig (also as the
// one who says when to transmit), the rig tuned behind the program's back, a
// rig that cannot be opened and refused options.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

#include "e2e/live_program.h"
#include "radio/rig_device.h"
#include "radio/rigctld_daemon.h"
#include "rotator/rotctld_daemon.h"

namespace moontrack::e2e {
namespace {

using namespace std::chrono_literals;
using harness::Child;
using harness::split_fields;
using harness::split_lines;
using radio::test::RigctldDaemon;

// A station in the south-east of Australia, the Moon up there from 06:46 to
// 16:24 UTC on 2026-12-21; at 10 GHz its own echo is a few kHz off.
const std::vector<std::string> station{"--locator", "QF22", "--sked", "10368", "--doppler", "own-echo"};
constexpr double rf_hz = 10368e6;

// One line's columns by their names in the header.
using Line = std::map<std::string, std::string>;

std::vector<Line> lines_of(const std::string& out) {
  std::vector<Line> lines;
  const auto text = split_lines(out, "\n");
  if (text.empty()) return lines;
  const auto header = split_fields(text[0]);
  for (std::size_t i = 1; i < text.size(); ++i) {
    const auto f = split_fields(text[i]);
    // A line cut short by the end of the run has not all its columns.
    if (f.size() != header.size()) continue;
    Line line;
    for (std::size_t k = 0; k < f.size(); ++k) line[header[k]] = f[k];
    lines.push_back(line);
  }
  return lines;
}

// "2026-12-21T10:01:59Z": the minute and the second.
int minute_of(const std::string& iso) { return std::stoi(iso.substr(14, 2)); }
int second_of(const std::string& iso) { return std::stoi(iso.substr(17, 2)); }
// Its second of the day (every run here stays within the one day).
int day_second_of(const std::string& iso) { return std::stoi(iso.substr(11, 2)) * 3600 + minute_of(iso) * 60 + second_of(iso); }

// The lines by their second of the day.
std::map<int, const Line*> by_second(const std::vector<Line>& lines) {
  std::map<int, const Line*> at;
  for (const Line& l : lines) at[day_second_of(l.at("time_utc"))] = &l;
  return at;
}

// A column at an instant between lines (seconds of the day), straight
// between the lines of the whole seconds on either side; none where one of
// them is missing.
std::optional<double> column_at(const std::map<int, const Line*>& at, const std::string& column, double t) {
  const int before = static_cast<int>(std::floor(t));
  const auto a = at.find(before);
  const auto b = at.find(before + 1);
  if (a == at.end() || b == at.end()) return std::nullopt;
  const double w = t - before;  // toward the later line
  return (1.0 - w) * std::stod(a->second->at(column)) + w * std::stod(b->second->at(column));
}

// The lines between two times of the day ("10:02:01", inclusive).
std::vector<const Line*> lines_between(const std::vector<Line>& lines, const std::string& from, const std::string& to) {
  std::vector<const Line*> picked;
  for (const Line& l : lines) {
    const std::string t = l.at("time_utc").substr(11, 8);
    if (t >= from && t <= to) picked.push_back(&l);
  }
  return picked;
}

class LiveRadio : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_LIVE();
    if (!radio::rig_support_built()) GTEST_SKIP() << "this build has no Hamlib (Debian: libhamlib-dev)";
    rigctld_ = radio::test::find_rigctld();
    if (rigctld_.empty()) GTEST_SKIP() << "rigctld not found (Debian: libhamlib-utils)";
    port_ = rotator::test::pick_loopback_port();
    daemon_ = std::make_unique<RigctldDaemon>(rigctld_, port_);
    ASSERT_TRUE(daemon_->running()) << "rigctld did not start on port " << port_;
  }

  std::vector<std::string> args(std::vector<std::string> more) const {
    std::vector<std::string> all = station;
    all.push_back("--rig");
    all.push_back("2," + daemon_->device());
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }

  // Runs until the line of `last` has come out, then ends it by SIGTERM.
  harness::Result run_until(const std::vector<std::string>& more, const std::string& last) {
    Child run(live_program(args(more)));
    EXPECT_TRUE(run.read_until(last, 120s)) << run.err();
    run.signal(SIGTERM);
    return run.wait(30s);
  }

  std::string rigctld_;
  int port_ = -1;
  std::unique_ptr<RigctldDaemon> daemon_;
};

// 60 s periods, transmitting in the even minutes: the transmit frequency
// goes out in the second before each even minute and stays through it; the
// receive frequency follows the own echo in the odd minutes, within the
// step, and never moves in an even one.
TEST_F(LiveRadio, receive_follows_the_echo_and_transmit_is_set_in_the_second_before_its_period) {
  const auto r = run_until({"--at", "2026-12-21T10:00:30Z", "--speed", "10"}, "2026-12-21T10:04:05Z");
  EXPECT_EQ(r.term_signal, SIGTERM);
  EXPECT_EQ(r.err, "");
  const auto lines = lines_of(r.out);
  ASSERT_GT(lines.size(), 200u);
  std::map<std::string, double> wanted_rx;  // by the line's time
  for (const Line& l : lines) {
    // The receive frequency of the update, for the echo heard then: within a
    // few hertz of the self-echo Doppler taken at that instant alone.
    wanted_rx[l.at("time_utc")] = std::stod(l.at("radio_rx_hz"));
    EXPECT_NEAR(wanted_rx[l.at("time_utc")], rf_hz + std::stod(l.at("doppler_self_hz")), 20.0) << l.at("time_utc");
  }
  std::map<std::string, std::string> tx_sets;  // time -> frequency
  for (const Line& l : lines) {
    EXPECT_EQ(l.at("rig_split"), "1");
    if (!l.at("rig_tx_set_utc").empty()) tx_sets[l.at("rig_tx_set_utc")] = l.at("rig_tx_set_hz");
    const std::string& rx_at = l.at("rig_rx_set_utc");
    if (rx_at.empty()) continue;
    EXPECT_EQ(minute_of(rx_at) % 2, 1) << "receive set while transmitting at " << rx_at;
    ASSERT_TRUE(wanted_rx.count(rx_at)) << rx_at;
    EXPECT_NEAR(std::stod(l.at("rig_rx_set_hz")), wanted_rx[rx_at], 1.0) << rx_at;
  }
  // For 10:02 and 10:04, each in the second before, on the sked.
  ASSERT_EQ(tx_sets.size(), 2u);
  for (const auto& [at, hz] : tx_sets) {
    EXPECT_EQ(second_of(at), 59) << at;
    EXPECT_EQ(minute_of(at) % 2, 1) << at;
    EXPECT_EQ(hz, "10368000000");
  }
  // What the rig reads back, through a transmit period: the transmit VFO
  // unchanged from its set, the receive one still.
  for (const Line& l : lines) {
    const std::string& t = l.at("time_utc");
    if (t <= "2026-12-21T10:02:01Z" || t >= "2026-12-21T10:03:00Z") continue;
    EXPECT_EQ(l.at("rig_read_tx_hz"), "10368000000") << t;
    EXPECT_EQ(l.at("rig_state"), "transmitting") << t;
  }
  EXPECT_EQ(daemon_->split_frequency(), std::optional<double>(rf_hz));
  // Left on the last receive frequency set.
  EXPECT_NEAR(*daemon_->frequency(), std::stod(lines.back().at("rig_rx_set_hz")), 5.0);
}

// Each mode through a transverter on a 144 MHz IF, in a receive period:
// every receive frequency sent to the rig, and the program's own radio_rx_hz
// on every line, against the manual page's formulas worked out here from the
// program's geometry columns at the reflection, t - d/c (d/c is half the
// echo delay): the own echo's Doppler is twice the down path's, the DX's
// heard here is the DX's up path and this station's down path.
TEST_F(LiveRadio, each_mode_receives_where_the_formulas_put_the_signal_on_both_sides_of_the_oscillator) {
  struct Case {
    const char* mode;
    const char* lo;
    double rx_rf_doppler_share;  // of doppler_self_hz, or -1: doppler_dx_hz
  };
  const Case cases[] = {
      {"own-echo", "10224", 1.0},       {"cfom", "10224", 0.5}, {"full", "10224", -1.0},
      {"none", "10224", 0.0},           {"own-echo", "10512.2,high", 1.0},
      {"cfom", "10512.2,high", 0.5},
  };
  constexpr double step_hz = 1.0;  // --rig-step's default
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " --lo " + c.lo);
    const double lo_hz = std::stod(c.lo) * 1e6;
    const bool high = std::string(c.lo).find("high") != std::string::npos;
    const auto r = run_until({"--dx", "FN20", "--doppler", c.mode, "--lo", c.lo, "--at", "2026-12-21T10:01:05Z",
                              "--speed", "10"},
                             "2026-12-21T10:01:40Z");
    EXPECT_EQ(r.exit_status == 0 || r.term_signal == SIGTERM, true);
    const auto lines = lines_of(r.out);
    ASSERT_GT(lines.size(), 30u);
    std::map<std::string, std::size_t> at;  // line by its time
    for (std::size_t i = 0; i < lines.size(); ++i) at[lines[i].at("time_utc")] = i;
    // The formula's receive frequency at the radio for a signal heard at
    // line i; none without the lines around the reflection.
    const auto wanted = [&](std::size_t i) -> std::optional<double> {
      if (c.rx_rf_doppler_share == 0.0) return high ? lo_hz - rf_hz : rf_hz - lo_hz;  // none: set once
      const double back_s = std::stod(lines[i].at("echo_delay_s")) / 2.0;
      const std::size_t whole = static_cast<std::size_t>(std::ceil(back_s));
      if (i < whole) return std::nullopt;
      const Line& before = lines[i - whole];
      const Line& after = lines[i - whole + 1];
      const char* column = c.rx_rf_doppler_share < 0 ? "doppler_dx_hz" : "doppler_self_hz";
      const double share = c.rx_rf_doppler_share < 0 ? 1.0 : c.rx_rf_doppler_share;
      const double w = static_cast<double>(whole) - back_s;  // toward `before`
      const double doppler = share * (w * std::stod(before.at(column)) + (1.0 - w) * std::stod(after.at(column)));
      const double rf = rf_hz + doppler;
      return high ? lo_hz - rf : rf - lo_hz;
    };
    int checked_lines = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto w = wanted(i);
      if (!w) continue;
      EXPECT_NEAR(std::stod(lines[i].at("radio_rx_hz")), *w, 1.0) << lines[i].at("time_utc");
      ++checked_lines;
    }
    EXPECT_GT(checked_lines, 25);
    int checked_sets = 0;
    for (const Line& l : lines) {
      const std::string& set_at = l.at("rig_rx_set_utc");
      if (set_at.empty() || !at.count(set_at)) continue;
      const auto w = wanted(at[set_at]);
      if (!w) continue;
      EXPECT_NEAR(std::stod(l.at("rig_rx_set_hz")), *w, 1.0 + step_hz) << set_at;
      ++checked_sets;
    }
    EXPECT_GT(checked_sets, 0);
    // No transmit period in the run: the transmit frequency went out at no time.
    EXPECT_EQ(lines.back().at("rig_tx_set_hz"), "");
  }
}

// Each mode's transmit frequency through a transverter on a 144 MHz IF, for
// the transmit period 10:02 to 10:03: sent once, in the second before it,
// for a signal sent in its middle and reflected d/c later, against the
// manual page's formulas worked out from the program's geometry columns at
// that reflection (this station's up path is half its own echo's Doppler;
// its up path and the DX's down path together are the DX Doppler column).
// Through the period the rig's transmit VFO reads back what was sent, and
// at the end the daemon's split frequency is still on it.
TEST_F(LiveRadio, each_mode_transmits_for_the_middle_of_the_period_where_the_formulas_put_it) {
  struct Case {
    const char* mode;
    const char* lo;
    double self_share;  // of doppler_self_hz added at RF
    double dx_share;    // of doppler_dx_hz
  };
  // (none sets the transmit VFO to what the receive VFO already holds.)
  const Case cases[] = {
      {"own-echo", "10224", 0.0, 0.0},      {"cfom", "10224", -0.5, 0.0},        {"full", "10224", 0.0, -1.0},
      {"none", "10224", 0.0, 0.0},          {"cfom", "10512.2,high", -0.5, 0.0}, {"full", "10512.2,high", 0.0, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " --lo " + c.lo);
    const double lo_hz = std::stod(c.lo) * 1e6;
    const bool high = std::string(c.lo).find("high") != std::string::npos;
    const auto r = run_until({"--dx", "FN20", "--doppler", c.mode, "--lo", c.lo, "--at", "2026-12-21T10:01:50Z",
                              "--speed", "10"},
                             "2026-12-21T10:03:02Z");
    EXPECT_EQ(r.exit_status == 0 || r.term_signal == SIGTERM, true);
    const auto lines = lines_of(r.out);
    ASSERT_GT(lines.size(), 60u);
    std::map<std::string, std::string> tx_sets;  // time -> frequency
    for (const Line& l : lines) {
      EXPECT_EQ(l.at("rig_split"), "1") << l.at("time_utc");
      if (!l.at("rig_tx_set_utc").empty()) tx_sets[l.at("rig_tx_set_utc")] = l.at("rig_tx_set_hz");
      // No receive change while transmitting.
      const std::string& rx_at = l.at("rig_rx_set_utc");
      if (!rx_at.empty()) {
        EXPECT_NE(minute_of(rx_at), 2) << rx_at;
      }
    }
    ASSERT_EQ(tx_sets.size(), 1u);
    EXPECT_EQ(tx_sets.begin()->first, "2026-12-21T10:01:59Z");
    const std::string sent = tx_sets.begin()->second;

    const auto at = by_second(lines);
    const int middle = day_second_of("2026-12-21T10:02:30Z");
    ASSERT_TRUE(at.count(middle));
    const double reflected = middle + std::stod(at.at(middle)->at("echo_delay_s")) / 2.0;
    const auto self = column_at(at, "doppler_self_hz", reflected);
    const auto dx = column_at(at, "doppler_dx_hz", reflected);
    ASSERT_TRUE(self && dx);
    const double rf = rf_hz + c.self_share * *self + c.dx_share * *dx;
    EXPECT_NEAR(std::stod(sent), high ? lo_hz - rf : rf - lo_hz, 1.0);

    // A line shows the rig as the update before it left it: from 10:02:01
    // the read-back of the set at 10:01:59, to 10:03:00 still in the period.
    const auto period = lines_between(lines, "10:02:01", "10:03:00");
    EXPECT_GE(period.size(), 55u);
    for (const Line* l : period) {
      EXPECT_EQ(l->at("rig_read_tx_hz"), sent) << l->at("time_utc");
      EXPECT_EQ(l->at("rig_state"), "transmitting") << l->at("time_utc");
    }
    EXPECT_EQ(daemon_->split_frequency(), std::optional<double>(std::stod(sent)));
  }
}

// With --tx ptt the rig's own PTT says when this station transmits: the rig
// keyed at the daemon shows as transmitting, neither frequency moves while
// it is keyed (as the program reports it and as the daemon reads), and the
// receive frequency follows the echo again once it is released.
TEST_F(LiveRadio, with_tx_ptt_the_keyed_rig_holds_both_frequencies_and_receive_follows_after) {
  Child run(live_program(args({"--tx", "ptt", "--at", "2026-12-21T10:01:50Z", "--speed", "4"})));
  ASSERT_TRUE(run.read_until("2026-12-21T10:02:02Z", 30s)) << run.err();
  ASSERT_TRUE(daemon_->ask("T 1"));
  ASSERT_TRUE(run.read_until(",transmitting,", 10s)) << run.err();
  const auto keyed_rx = daemon_->frequency();
  const auto keyed_tx = daemon_->split_frequency();
  ASSERT_TRUE(run.read_until("2026-12-21T10:02:20Z", 30s)) << run.err();
  EXPECT_EQ(daemon_->frequency(), keyed_rx);
  EXPECT_EQ(daemon_->split_frequency(), keyed_tx);
  ASSERT_TRUE(daemon_->ask("T 0"));
  ASSERT_TRUE(run.read_until("2026-12-21T10:02:40Z", 30s)) << run.err();
  run.signal(SIGTERM);
  run.wait(30s);
  EXPECT_EQ(run.err(), "");
  const auto lines = lines_of(run.out());
  ASSERT_GT(lines.size(), 40u);

  // The keyed lines, and the one before them: an update that finds the rig
  // keyed sends nothing, so all of them show the same frequencies sent.
  std::size_t first = lines.size();
  std::size_t last = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].at("rig_ptt") != "1") continue;
    first = std::min(first, i);
    last = i;
    EXPECT_EQ(lines[i].at("rig_state"), "transmitting") << lines[i].at("time_utc");
  }
  ASSERT_LT(first, last);
  ASSERT_GT(first, 0u);
  // Keyed after the line of 10:02:02 and released after that of 10:02:20.
  EXPECT_LE(lines[first].at("time_utc"), "2026-12-21T10:02:07Z");
  EXPECT_GE(lines[last].at("time_utc"), "2026-12-21T10:02:20Z");
  for (std::size_t i = first - 1; i <= last; ++i) {
    for (const char* column : {"rig_rx_set_hz", "rig_rx_set_utc", "rig_tx_set_hz", "rig_tx_set_utc"}) {
      EXPECT_EQ(lines[i].at(column), lines[first - 1].at(column)) << column << " " << lines[i].at("time_utc");
    }
    EXPECT_EQ(lines[i].at("rig_ptt") == "1", i >= first) << lines[i].at("time_utc");
  }
  // The transmit frequency went out before the grid's switch at 10:02, the
  // one the operator then transmitted on.
  EXPECT_EQ(lines[last].at("rig_tx_set_utc"), "2026-12-21T10:01:59Z");
  ASSERT_TRUE(keyed_tx);
  EXPECT_EQ(std::stod(lines[last].at("rig_tx_set_hz")), *keyed_tx);
  // Released: tracking, and the receive frequency sent again.
  int later_sets = 0;
  for (std::size_t i = last + 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].at("rig_state"), "tracking") << lines[i].at("time_utc");
    if (lines[i].at("rig_rx_set_utc") > lines[last].at("time_utc")) ++later_sets;
  }
  EXPECT_GT(later_sets, 0);
  EXPECT_NEAR(*daemon_->frequency(), std::stod(lines.back().at("rig_rx_set_hz")), 5.0);
}

// The frequencies read back are the rig's own, not what the program last
// sent (nor a cached copy of it): changed at the daemon in a transmit
// period, where the program sends nothing, they show within two seconds.
TEST_F(LiveRadio, frequencies_changed_at_the_rig_show_in_the_read_back) {
  Child run(live_program(args({"--at", "2026-12-21T10:02:10Z", "--speed", "2"})));
  ASSERT_TRUE(run.read_until(",transmitting,", 30s)) << run.err();
  ASSERT_TRUE(daemon_->ask("F 10368123456"));
  ASSERT_TRUE(daemon_->ask("I 10367654321"));
  const std::size_t from = run.out().size();
  const auto changed = std::chrono::steady_clock::now();
  EXPECT_TRUE(run.read_until(",10368123456,10367654321,", 10s, from)) << run.out().substr(from);
  EXPECT_LT(std::chrono::steady_clock::now() - changed, 2s);
  run.signal(SIGTERM);
  run.wait(30s);
}

TEST_F(LiveRadio, a_daemon_killed_and_restarted_is_reopened_and_tuned_again) {
  Child run(live_program(args({"--at", "2026-12-21T10:01:00Z", "--speed", "2"})));
  ASSERT_TRUE(run.read_until(",tracking,1,1", 30s)) << run.err();
  daemon_->kill();
  ASSERT_TRUE(run.read_until([&] { return run.err().find("lost") != std::string::npos; }, 20s)) << run.err();
  daemon_ = std::make_unique<RigctldDaemon>(rigctld_, port_);
  ASSERT_TRUE(daemon_->running());
  ASSERT_TRUE(run.read_until([&] { return run.err().find("reopened") != std::string::npos; }, 40s)) << run.err();
  const std::size_t from = run.out().size();
  ASSERT_TRUE(run.read_until(",tracking,1,1", 20s, from));
  run.read_for(1500ms);
  run.signal(SIGTERM);
  run.wait(30s);
  EXPECT_NE(run.err().find("rig model 2 (NET rigctl) at " + daemon_->device() + " lost: "), std::string::npos)
      << run.err();
  const auto lines = lines_of(run.out());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const Line& l) { return l.at("rig_state") == "lost"; }));
  // The new daemon's dummy starts on its own default (145 MHz): tuned again.
  const auto now = daemon_->frequency();
  ASSERT_TRUE(now);
  EXPECT_NEAR(*now, std::stod(lines.back().at("rig_rx_set_hz")), 5.0);  // a last set after the last line
  EXPECT_NEAR(*now, rf_hz, 30e3);
}

TEST_F(LiveRadio, a_rig_keyed_by_the_operator_holds_the_transmit_change_until_it_stops) {
  // Keyed at 10:01:50, across the window before 10:02, and released in the
  // transmit period.
  Child run(live_program(args({"--at", "2026-12-21T10:01:40Z", "--speed", "4"})));
  ASSERT_TRUE(run.read_until("2026-12-21T10:01:50Z", 30s)) << run.err();
  ASSERT_TRUE(daemon_->ask("T 1"));
  ASSERT_TRUE(run.read_until("2026-12-21T10:02:10Z", 30s)) << run.err();
  ASSERT_TRUE(daemon_->ask("T 0"));
  ASSERT_TRUE(run.read_until("2026-12-21T10:03:03Z", 60s)) << run.err();
  run.signal(SIGTERM);
  run.wait(30s);
  EXPECT_NE(run.err().find("transmitting: the transmit frequency is left unchanged until it stops"), std::string::npos)
      << run.err();
  const auto lines = lines_of(run.out());
  std::string first_tx_set;
  for (const Line& l : lines) {
    if (first_tx_set.empty()) first_tx_set = l.at("rig_tx_set_utc");
    const std::string& t = l.at("time_utc");
    // Keyed after the line of 10:01:50, released after that of 10:02:10;
    // a line shows the status of an update before it.
    if (t >= "2026-12-21T10:01:54Z" && t < "2026-12-21T10:02:08Z") {
      EXPECT_EQ(l.at("rig_ptt"), "1") << t;
    }
  }
  // Set once the rig stopped and the transmit period was over.
  EXPECT_EQ(first_tx_set, "2026-12-21T10:03:00Z");
  EXPECT_EQ(daemon_->split_frequency(), std::optional<double>(rf_hz));
}

TEST(LiveRadioStart, a_rig_that_cannot_be_opened_ends_the_program_with_status_1) {
  SKIP_WITHOUT_LIVE();
  const int port = rotator::test::pick_loopback_port();  // nothing listens there
  const auto r = run_live({"--locator", "JO62", "--sked", "1296", "--rig", "2,127.0.0.1:" + std::to_string(port), "--once"},
                          no_configuration);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  const std::string want = "moontrack-live: cannot open the rig model 2";
  EXPECT_EQ(r.err.rfind(want, 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(LiveRadioStart, refuses_bad_rig_options_with_status_2) {
  SKIP_WITHOUT_LIVE();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--rig", "x"}, "--rig: 'x' is not MODEL[,DEVICE]"},
      {{"--rig", "2,"}, "--rig: '2,' is not MODEL[,DEVICE]"},
      {{"--rig-conf", "=1"}, "--rig-conf: '=1' is not KEY=VALUE"},
      {{"--rig-step", "0"}, "--rig-step: '0' is not HZ"},
      {{"--rig-step", "20000"}, "--rig-step: '20000' is not HZ"},
      {{"--rig", "1"}, "--rig needs --sked, the frequency to tune the rig to"},
  };
  for (const auto& [more, want] : cases) {
    std::vector<std::string> all{"--locator", "JO62", "--once"};
    all.insert(all.end(), more.begin(), more.end());
    const auto r = run_live(all, no_configuration);
    EXPECT_EQ(r.exit_status, 2) << want;
    EXPECT_EQ(r.err.rfind("moontrack-live: " + want, 0), 0u) << r.err;
    EXPECT_EQ(r.out, "") << want;
  }
}

}  // namespace
}  // namespace moontrack::e2e
