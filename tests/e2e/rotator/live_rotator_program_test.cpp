// SPDX-License-Identifier: GPL-3.0-or-later
// The live program driving Hamlib's dummy rotator through rotctld on a
// loopback port: a whole pass in simulated time, a daemon that dies and comes
// back, the end by SIGTERM, a rotator that cannot be opened, and limits no
// rotator has.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "e2e/live_program.h"
#include "e2e/rotator/thread_signals.h"
#include "support/program_command.h"
#include "rotator/rotator_device.h"
#include "rotator/rotctld_daemon.h"
#include "terminal/vt_screen.h"

namespace moontrack::e2e {
namespace {

using namespace std::chrono_literals;
using rotator::test::RotctldDaemon;
using harness::Child;
using harness::split_fields;
using harness::split_lines;

// A station in the south-east of Australia (37.5 S, 145 E). On 2026-12-21 the
// Moon, at 22 degrees north, rises there at 06:46 UTC north of east, crosses
// the northern meridian and sets at 16:24 UTC north of west: a pass through
// north, westward.
const std::vector<std::string> station{"--locator", "QF22"};

// The rotator's columns of every line, found by their names in the header.
struct RotatorFields {
  std::string time;
  std::string cmd_az, cmd_el, cmd_time, az, el, state;
  unsigned long commands = 0;
  std::string bearing, reading_doubt, status_age;
};

std::vector<RotatorFields> records_of(const std::string& out) {
  std::vector<RotatorFields> records;
  const auto lines = split_lines(out, "\n");
  if (lines.empty()) return records;
  const auto header = split_fields(lines[0]);
  const auto column = [&header](const std::string& name) {
    const auto at = std::find(header.begin(), header.end(), name);
    return at == header.end() ? header.size() : static_cast<std::size_t>(at - header.begin());
  };
  const std::size_t cmd_az = column("rot_cmd_az_deg"), cmd_el = column("rot_cmd_el_deg"),
                    cmd_time = column("rot_cmd_utc"), az = column("rot_az_deg"), el = column("rot_el_deg"),
                    state = column("rot_state"), commands = column("rot_commands"),
                    bearing = column("rot_bearing_deg"), doubt = column("rot_reading_doubt"),
                    age = column("rot_status_age_s");
  const auto field = [](const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? f[i] : std::string();
  };
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const auto f = split_fields(lines[i]);
    // A line cut short by the end of the run has not all its columns.
    if (f.size() != header.size() || f[0].empty() || f[0][0] < '0' || f[0][0] > '9') continue;
    RotatorFields r;
    r.time = f[0];
    r.cmd_az = field(f, cmd_az);
    r.cmd_el = field(f, cmd_el);
    r.cmd_time = field(f, cmd_time);
    r.az = field(f, az);
    r.el = field(f, el);
    r.state = field(f, state);
    const std::string n = field(f, commands);
    r.commands = n.empty() ? 0 : std::stoul(n);
    r.bearing = field(f, bearing);
    r.reading_doubt = field(f, doubt);
    r.status_age = field(f, age);
    records.push_back(r);
  }
  return records;
}

class LiveRotator : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef MOONTRACK_NO_HAMLIB
    GTEST_SKIP() << "this build has no Hamlib (install libhamlib-dev and configure again)";
#endif
    rotctld_ = rotator::test::find_rotctld();
    if (rotctld_.empty()) GTEST_SKIP() << "rotctld not found: install libhamlib-utils to run this test";
    port_ = rotator::test::pick_loopback_port();
    daemon_ = std::make_unique<RotctldDaemon>(rotctld_, port_);
    ASSERT_TRUE(daemon_->running()) << "rotctld did not start on port " << port_;
  }

  std::vector<std::string> args(std::vector<std::string> more) const {
    std::vector<std::string> all = station;
    all.push_back("--rotator");
    all.push_back("2," + daemon_->device());
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }

  // The dummy rotator's position, read through a client of our own.
  rotator::AzEl dummy_position() const {
    auto client = rotator::make_hamlib_rotator({2, daemon_->device(), {}});
    EXPECT_EQ(client->open(), std::nullopt);
    const Result<rotator::AzEl> at = client->get_position();
    EXPECT_TRUE(at);
    client->close();
    return at ? *at : rotator::AzEl{};
  }

  std::string rotctld_;
  int port_ = -1;
  std::unique_ptr<RotctldDaemon> daemon_;
};

TEST_F(LiveRotator, a_pass_across_north_on_a_450_degree_rotator_keeps_every_rule) {
  // From before the rise to after the set at 3000 times real time, an
  // update every 10 s: the updates at second 50 of each minute fall in the
  // move window.
  Child run(live_program(args({"--at", "2026-12-21T06:30:00Z", "--speed", "3000", "--every", "10",
                                 "--move-seconds", "50-59", "--step", "1", "--az-range", "0,450",
                                 "--el-range", "0,85", "--park", "180,0"})));
  ASSERT_TRUE(run.read_until([&] { return run.out().find("2026-12-21T16:40:00Z") != std::string::npos; },
                         120s))
      << run.err();
  run.signal(SIGTERM);
  run.wait(30s);
  EXPECT_EQ(run.result().term_signal, SIGTERM);
  // The dummy lags far behind a clock this fast, yet it keeps moving in
  // real time: no stall.
  EXPECT_EQ(run.err(), "");

  const auto header = split_fields(split_lines(run.out(), "\n").at(0));
  ASSERT_GE(header.size(), 14u);
  EXPECT_EQ(header[header.size() - 12], "rot_cmd_az_deg");
  EXPECT_EQ(header[header.size() - 6], "rot_commands");

  struct Command {
    std::string time;
    double az, el;
    std::string state;
  };
  std::vector<Command> commands;
  unsigned long seen = 0;
  const auto records = records_of(run.out());
  ASSERT_GT(records.size(), 3000u);
  for (const auto& r : records) {
    EXPECT_FALSE(r.az.empty()) << "no reading at " << r.time;
    if (r.commands == seen) continue;
    ASSERT_EQ(r.commands, seen + 1) << "more than one command taken up at " << r.time;
    seen = r.commands;
    commands.push_back({r.cmd_time, std::stod(r.cmd_az), std::stod(r.cmd_el), r.state});
  }
  ASSERT_GT(commands.size(), 50u);
  // Before the rise on the way to it (the clock so fast that no time is
  // too early), perhaps parked first; after the set parked, or on the way
  // to the next rise.
  auto before_rise = commands.begin();
  if (before_rise->state == "parking") {
    EXPECT_DOUBLE_EQ(before_rise->az, 180.0);
    ++before_rise;
  }
  const auto first_tracking = std::find_if(commands.begin(), commands.end(),
                                           [](const Command& c) { return c.state == "tracking"; });
  ASSERT_NE(first_tracking, commands.end());
  for (auto c = before_rise; c != first_tracking; ++c) EXPECT_EQ(c->state, "positioning") << c->time;
  const auto after_set = std::find_if(first_tracking, commands.end(),
                                      [](const Command& c) { return c.state != "tracking"; });
  ASSERT_NE(after_set, commands.end());
  for (auto c = after_set; c != commands.end(); ++c) {
    EXPECT_TRUE(c->state == "parking" || c->state == "positioning") << c->time << " " << c->state;
    if (c->state == "parking") {
      EXPECT_DOUBLE_EQ(c->az, 180.0) << c->time;
    }
  }

  std::vector<Command> tracking(first_tracking, after_set);
  ASSERT_FALSE(tracking.empty());
  for (std::size_t i = 0; i < tracking.size(); ++i) {
    const auto& c = tracking[i];
    EXPECT_EQ(c.state, "tracking") << c.time;
    const int second = std::stoi(c.time.substr(17, 2));
    EXPECT_TRUE(second >= 50 && second <= 59) << "command at " << c.time;
    EXPECT_GE(c.az, 0.0) << c.time;
    EXPECT_LE(c.az, 450.0) << c.time;
    EXPECT_GE(c.el, 0.0) << c.time;
    EXPECT_LE(c.el, 85.0) << c.time;
    if (i == 0) continue;
    const auto& p = tracking[i - 1];
    // The lines give two decimals.
    EXPECT_TRUE(std::fabs(c.az - p.az) > 0.99 || std::fabs(c.el - p.el) > 0.99)
        << c.time << ": " << c.az << "," << c.el << " within the step of " << p.az << "," << p.el;
    // Westward through north on the upper turn, never back through the stop.
    EXPECT_LE(c.az, p.az + 1e-6) << c.time;
    EXPECT_LT(p.az - c.az, 20.0) << c.time;
  }
  EXPECT_GT(tracking.front().az, 400.0);
  EXPECT_LT(tracking.back().az, 320.0);
}

TEST_F(LiveRotator, a_daemon_killed_mid_pass_is_reopened_and_tracking_resumes) {
  Child run(live_program(args({"--at", "2026-12-21T10:00:00Z", "--speed", "20"})));
  ASSERT_TRUE(run.read_until([&] {
    const auto r = records_of(run.out());
    return !r.empty() && r.back().commands >= 1 && r.back().state == "tracking";
  }, 20s)) << run.err();

  daemon_->kill();
  ASSERT_TRUE(run.read_until([&] { return run.err().find("lost") != std::string::npos; }, 20s));
  EXPECT_NE(run.err().find("moontrack-live: "), std::string::npos) << run.err();
  EXPECT_NE(run.err().find("lost: IO error; reopening in 1 s"), std::string::npos) << run.err();
  ASSERT_TRUE(run.read_until([&] { return records_of(run.out()).back().state == "lost"; }, 10s));
  const unsigned long before = records_of(run.out()).back().commands;

  std::this_thread::sleep_for(1500ms);  // a few failed reopens
  daemon_ = std::make_unique<RotctldDaemon>(rotctld_, port_);
  ASSERT_TRUE(daemon_->running());
  ASSERT_TRUE(run.read_until([&] { return run.err().find("reopened") != std::string::npos; }, 30s))
      << run.err();
  ASSERT_TRUE(run.read_until([&] {
    const auto r = records_of(run.out()).back();
    return r.state == "tracking" && r.commands > before;
  }, 20s));
  run.signal(SIGTERM);
  run.wait(30s);
  EXPECT_EQ(run.result().term_signal, SIGTERM);
}

TEST_F(LiveRotator, sigterm_stops_the_rotator_and_restores_the_terminal) {
  // The Moon at azimuth 354: on 0..450 the dummy has a minute's way from 0.
  Child run(live_program(args({"--at", "2026-12-21T12:00:00Z", "--az-range", "0,450"}))
                .on_terminal());
  ASSERT_TRUE(run.read_until([&] { return run.screen().find("TRACKING") != std::string::npos &&
                                           run.screen().find("Sent  354") != std::string::npos; }, 20s))
      << run.screen();
  std::this_thread::sleep_for(1500ms);
  run.read_for(200ms);
  // Target, command and reading side by side at the foot of the screen.
  auto screen = test::make_screen(80, 25);
  test::feed(screen, run.screen());
  EXPECT_EQ(screen.unexpected, 0);
  bool rotator_row = false;
  bool positions_row = false;
  for (int r = 0; r < 25; ++r) {
    const std::string row = test::row_text(screen, r);
    if (row.rfind("Rotator    model 2 (NET rotctl) at " + daemon_->device() + "  TRACKING", 0) == 0) {
      rotator_row = true;
    }
    if (row.rfind("Target  354.", 0) == 0 && row.find("Sent  354.") != std::string::npos &&
        row.find("Reads  ") != std::string::npos) {
      positions_row = true;
    }
  }
  EXPECT_TRUE(rotator_row);
  EXPECT_TRUE(positions_row);

  run.signal(SIGTERM);
  run.wait(30s);
  EXPECT_EQ(run.result().term_signal, SIGTERM);
  struct termios after {};
  ASSERT_EQ(tcgetattr(run.held_slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, run.settings_before().c_lflag);
  EXPECT_EQ(after.c_iflag, run.settings_before().c_iflag);
  EXPECT_EQ(after.c_oflag, run.settings_before().c_oflag);

  // Stopped on its way: it stays where it is instead of going on to 354.
  const rotator::AzEl first = dummy_position();
  std::this_thread::sleep_for(1000ms);
  const rotator::AzEl second = dummy_position();
  EXPECT_GT(first.az_deg, 1.0);
  EXPECT_LT(first.az_deg, 300.0);
  EXPECT_NEAR(second.az_deg, first.az_deg, 0.01);
  EXPECT_NEAR(second.el_deg, first.el_deg, 0.01);
}

// A stop signal is taken by the program's own thread, never by the
// rotator's worker: the rotator is stopped, not lost, at a real-time pace
// and at twenty times it.
TEST_F(LiveRotator, sigterm_in_lines_mode_stops_the_rotator_instead_of_losing_it) {
  for (const char* speed : {"1", "20"}) {
    SCOPED_TRACE(std::string("--speed ") + speed);
    Child run(live_program(args({"--at", "2026-12-21T12:00:00Z", "--speed", speed,
                                 "--az-range", "0,450"})));
    ASSERT_TRUE(run.read_until([&] { return run.out().find("tracking") != std::string::npos; }, 20s))
        << run.out() << run.err();
    // Under an emulator the tasks are the emulator's own.
    if (harness::program_command(live_binary).size() == 1) {
      EXPECT_EQ(threads_taking_end_signals(run.pid()), std::vector<std::string>{});
    }
    run.read_for(700ms);
    run.signal(SIGTERM);
    run.wait(30s);
    EXPECT_EQ(run.result().term_signal, SIGTERM);
    EXPECT_EQ(run.err().find("lost"), std::string::npos) << run.err();
    // Stopped where it was: the dummy stays put.
    const rotator::AzEl first = dummy_position();
    std::this_thread::sleep_for(500ms);
    const rotator::AzEl second = dummy_position();
    EXPECT_NEAR(second.az_deg, first.az_deg, 0.01);
  }
}

// Parking at the end goes at the rotator's pace; a second stop signal cuts
// it short: the program ends within a second and the rotator is stopped.
TEST_F(LiveRotator, a_second_sigterm_cuts_the_parking_short_and_stops_the_rotator) {
  Child run(live_program(args({"--at", "2026-12-21T12:00:00Z", "--az-range", "0,450",
                               "--park", "180,0", "--park-on-exit"})));
  ASSERT_TRUE(run.read_until([&] { return run.out().find("tracking") != std::string::npos; }, 20s))
      << run.out() << run.err();
  run.read_for(1500ms);
  run.signal(SIGTERM);
  run.read_for(700ms);
  ASSERT_TRUE(run.running()) << "parking from near north to 180 takes half a minute";
  const auto second = std::chrono::steady_clock::now();
  run.signal(SIGTERM);
  ASSERT_TRUE(run.ended_within(1500ms)) << "still parking after a second SIGTERM";
  EXPECT_LT(std::chrono::steady_clock::now() - second, 1500ms);
  EXPECT_EQ(run.result().term_signal, SIGTERM);
  const rotator::AzEl first = dummy_position();
  std::this_thread::sleep_for(500ms);
  const rotator::AzEl later = dummy_position();
  EXPECT_NEAR(later.az_deg, first.az_deg, 0.01) << "the rotator was left moving";
  EXPECT_GT(std::abs(first.az_deg - 180.0), 5.0) << "it was not parked: the parking was cut short";
}

TEST_F(LiveRotator, a_rotator_that_cannot_be_opened_is_one_line_and_status_1) {
  const int nobody = rotator::test::pick_loopback_port();
  const std::string device = "127.0.0.1:" + std::to_string(nobody);
  Child run(live_program({"--locator", "QF22", "--rotator", "2," + device, "--once"}));
  run.wait(20s);
  EXPECT_EQ(run.result().exit_status, 1);
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(run.err(), "moontrack-live: cannot open the rotator model 2 (NET rotctl) at " + device + ": IO error\n");

  Child unknown(live_program({"--locator", "QF22", "--rotator", "999999", "--once"}));
  unknown.wait(20s);
  EXPECT_EQ(unknown.result().exit_status, 1);
  EXPECT_EQ(unknown.err(),
            "moontrack-live: cannot open the rotator model 999999: no such rotator model in Hamlib (rotctl -l lists them)\n");
}

TEST_F(LiveRotator, refuses_rotator_options_it_cannot_read_with_status_2) {
  const struct {
    std::vector<std::string> options;
    const char* message_part;
  } cases[] = {
      {{"--move-seconds", "50-60"}, "--move-seconds: '50-60' is not A-B"},
      {{"--park-on-exit"}, "--park-on-exit needs --park AZ,EL"},
      {{"--speed", "0"}, "--speed: '0' is not"},
  };
  for (const auto& c : cases) {
    Child run(live_program(args(c.options)));
    run.wait(20s);
    EXPECT_EQ(run.result().exit_status, 2) << c.message_part;
    EXPECT_EQ(run.out(), "") << c.message_part;
    EXPECT_NE(run.err().find(c.message_part), std::string::npos) << run.err();
    EXPECT_EQ(split_lines(run.err(), "\n").size(), 1u) << run.err();
  }
}

// A daemon reporting max_az=1e30 (a rotator that would turn for ever): the
// limits are clamped to three turns with one warning, the rotator is driven,
// and a stop ends the run within a second, SIGTERM with lines, q on the
// screen; a single update returns.
TEST_F(LiveRotator, a_daemon_reporting_a_huge_azimuth_range_is_clamped_and_stops_at_once) {
  RotctldDaemon huge(rotctld_, rotator::test::pick_loopback_port(), {"max_az=1e30"});
  ASSERT_TRUE(huge.running());
  const std::vector<std::string> run_args{"--locator", "QF22", "--at", "2026-12-21T12:00:00Z",
                                          "--rotator", "2," + huge.device()};
  const std::string warning = "rotator reports azimuth limits -180 to 1e+30 degrees, using -180 to 720";

  {
    Child lines(live_program(run_args));
    // A line shows the rotator's last status: the first may come before its first command.
    ASSERT_TRUE(lines.read_until([&] {
      const auto r = records_of(lines.result().out);
      return r.size() >= 2 && !r.back().cmd_az.empty();
    }, 20s)) << lines.err();
    lines.signal(SIGTERM);
    EXPECT_TRUE(lines.ended_within(1000ms)) << "SIGTERM did not end the run within 1 s";
    lines.wait(10s);
    EXPECT_EQ(lines.result().term_signal, SIGTERM);
    const auto err = split_lines(lines.err(), "\n");
    ASSERT_EQ(err.size(), 1u) << lines.err();
    EXPECT_NE(err[0].find(warning), std::string::npos) << err[0];
    auto records = records_of(lines.out());
    records.erase(std::remove_if(records.begin(), records.end(), [](const RotatorFields& r) { return r.cmd_az.empty(); }),
                  records.end());
    ASSERT_FALSE(records.empty());
    // The Moon's azimuth (354.47) in some turn inside the clamped range.
    const double cmd_az = std::stod(records.front().cmd_az);
    EXPECT_GE(cmd_az, -180.0);
    EXPECT_LE(cmd_az, 720.0);
    EXPECT_NEAR(std::remainder(cmd_az - 354.47, 360.0), 0.0, 0.02) << cmd_az;
    EXPECT_EQ(records.front().state, "tracking");
  }
  {
    Child screen(live_program(run_args).on_terminal());
    ASSERT_TRUE(screen.read_until([&] { return screen.screen().find("TRACKING") != std::string::npos; }, 20s))
        << screen.screen();
    screen.send("q");
    EXPECT_TRUE(screen.ended_within(1000ms)) << "q did not end the run within 1 s";
    screen.wait(10s);
    EXPECT_EQ(screen.result().exit_status, 0);
  }
  {
    std::vector<std::string> once = run_args;
    once.push_back("--once");
    Child single(live_program(once));
    EXPECT_TRUE(single.ended_within(15000ms)) << "--once did not return";
    single.wait(10s);
    EXPECT_EQ(single.result().exit_status, 0) << single.err();
    EXPECT_EQ(records_of(single.out()).size(), 1u);
  }
}

// Limits given to the model itself: not a number refuses the rotator before
// anything is sent (status 1, one line); an infinite one is clamped.
TEST_F(LiveRotator, limits_set_on_the_model_are_refused_or_clamped) {
  const struct {
    const char* conf;
    int status;
    const char* err_part;
  } cases[] = {
      {"min_az=nan", 1,
       "moontrack-live: cannot open the rotator model 1 (Dummy): it reports azimuth limits nan to 450 degrees, "
       "which are not numbers"},
      {"max_el=nan", 1, "it reports elevation limits 0 to nan degrees, which are not numbers"},
      {"min_az=-inf", 0, "rotator reports azimuth limits -inf to 450 degrees, using -360 to 450"},
  };
  for (const auto& c : cases) {
    Child run(live_program({"--locator", "QF22", "--at", "2026-12-21T12:00:00Z", "--rotator", "1",
                            "--rotator-conf", c.conf, "--once"}));
    ASSERT_TRUE(run.ended_within(15000ms)) << c.conf << ": --once did not return";
    run.wait(10s);
    EXPECT_EQ(run.result().exit_status, c.status) << c.conf << ": " << run.err();
    EXPECT_NE(run.err().find(c.err_part), std::string::npos) << c.conf << ": " << run.err();
    EXPECT_EQ(split_lines(run.err(), "\n").size(), 1u) << run.err();
    EXPECT_EQ(run.out().find("nan"), std::string::npos) << c.conf << ": " << run.out();
    if (c.status == 1) {
      EXPECT_EQ(run.out(), "") << c.conf;
    }
  }
}

}  // namespace
}  // namespace moontrack::e2e
