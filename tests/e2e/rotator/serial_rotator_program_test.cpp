// SPDX-License-Identifier: GPL-3.0-or-later
// The live program driving the test serial controller through Hamlib's model
// 603, as a station's controller on a serial port: a controller that answers
// late with narrow move windows, parking at the end, readings that are no
// position, and a controller that falls silent. What the controller received
// and when is read from its own log.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "e2e/live_program.h"
#include "e2e/rotator/controller_on_pty.h"

namespace moontrack::e2e {
namespace {

using namespace std::chrono_literals;
using harness::Child;

const std::vector<std::string> station{"--locator", "QF22"};

double posix_now() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

class SerialRotator : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef MOONTRACK_NO_HAMLIB
    GTEST_SKIP() << "this build has no Hamlib (install libhamlib-dev and configure again)";
#endif
    SKIP_WITHOUT_LIVE();
  }

  static std::vector<std::string> args(const ControllerOnPty& controller, std::vector<std::string> more) {
    std::vector<std::string> all = station;
    all.insert(all.end(), {"--rotator", "603," + controller.path()});
    all.insert(all.end(), more.begin(), more.end());
    return all;
  }
};

// With answers 1.5 s late the window was judged before the slow reading, and
// the command reached the controller after the window. Here the controller
// barely turns, so the command in force goes out again in later windows:
// every one of them must reach it inside one of the two-second windows.
TEST_F(SerialRotator, behind_a_slow_controller_every_command_arrives_inside_the_window) {
  ControllerOnPty controller({"--reply-delay", "1.5", "--az-rate", "0.001", "--el-rate", "0.001"});
  ASSERT_FALSE(controller.path().empty());
  // Below --min-el all the time: the target is the park position, whatever
  // the Moon does while the test runs.
  Child live(live_program(args(controller, {"--rotator-conf", "timeout=3000", "--move-seconds",
                                            "13-14,28-29,43-44,58-59",
                                            "--min-el", "90", "--park", "180,10"})));
  ASSERT_TRUE(live.read_until([&] { return controller.received("W").size() >= 3; }, 150s))
      << live.err() << "\ncommands received: " << controller.received("W").size();
  live.signal(SIGTERM);
  live.wait(30s);
  const auto commands = controller.received("W");
  ASSERT_GE(commands.size(), 3u);
  for (const auto& c : commands) {
    EXPECT_EQ(c.bytes, "W180 010");
    const double second = std::fmod(c.posix_s, 60.0);
    EXPECT_TRUE(std::fmod(second, 15.0) >= 13.0) << "seconds 13-14, 28-29, 43-44 or 58-59: "
        << "\"" << c.bytes << "\" received at " << c.utc;
  }
}

// "Within max(step, 1 degree)" stopped the antenna at elevation 1.3, or 4
// with --step 5. No command goes out during the run (the move window is far
// off), so the parking at the end moves the antenna from where it started.
TEST_F(SerialRotator, parks_on_exit_to_within_a_degree) {
  const struct {
    const char* name;
    const char* start;
    const char* step;
  } cases[] = {
      {"step 1, elevation 1.3", "180,1.3", "1"},
      {"step 5, four degrees off", "183,4", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ControllerOnPty controller({"--start", c.start});
    ASSERT_FALSE(controller.path().empty());
    const int second = static_cast<int>(std::fmod(posix_now(), 60.0));
    const std::string far_window = std::to_string((second + 30) % 60) + "-" + std::to_string((second + 30) % 60);
    Child live(live_program(args(controller, {"--move-seconds", far_window, "--step", c.step, "--park", "180,0",
                                              "--park-on-exit", "--min-el", "-5"})));
    ASSERT_TRUE(live.read_until("\n", 20s)) << live.err();
    ASSERT_TRUE(live.read_until([&] { return std::count(live.out().begin(), live.out().end(), '\n') >= 3; }, 20s));
    live.signal(SIGTERM);
    live.wait(60s);
    const auto stops = controller.received("S");
    ASSERT_FALSE(stops.empty()) << live.err();
    const auto& at_stop = stops.back();
    EXPECT_NEAR(at_stop.az, 180.0, 1.0) << "stopped at " << at_stop.az << "," << at_stop.el;
    EXPECT_NEAR(at_stop.el, 0.0, 1.0) << "stopped at " << at_stop.az << "," << at_stop.el;
    EXPECT_EQ(live.err().find("not parked"), std::string::npos) << live.err();
  }
}

// 720/-45, -90/200 and 999/999 were shown as TRACKING with no warning (or
// refused the rotator at the start). Each is said once, with why.
TEST_F(SerialRotator, readings_that_are_no_position_are_flagged_once) {
  const struct {
    const char* reading;
    const char* told;
  } cases[] = {
      {"720,-45", "rotator reads 720.0,-45.0, elevation -45 outside -5..185: not taken as its position"},
      {"-90,200", "rotator reads -90.0,200.0, elevation 200 outside -5..185: not taken as its position"},
      {"999,999", "rotator reads 999.0,999.0, elevation 999 outside -5..185: not taken as its position"},
      {"500,10", "rotator reads 500.0,10.0, azimuth 500 outside "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading);
    ControllerOnPty controller({"--reading", c.reading});
    ASSERT_FALSE(controller.path().empty());
    Child live(live_program(args(controller, {"--min-el", "-5", "--stall", "2"})));
    ASSERT_TRUE(live.read_until([&] { return std::count(live.out().begin(), live.out().end(), '\n') >= 5; }, 30s))
        << live.err();
    live.signal(SIGTERM);
    live.wait(30s);
    EXPECT_EQ(live.result().term_signal, SIGTERM) << live.err();
    const std::string& err = live.err();
    std::size_t times = 0;
    for (auto at = err.find(c.told); at != std::string::npos; at = err.find(c.told, at + 1)) ++times;
    EXPECT_EQ(times, 1u) << err;
    // Not judged as the rotator's position: no stall from it either.
    EXPECT_EQ(err.find("has not moved"), std::string::npos) << err;
  }
}

// A controller that falls silent: one warning that it is lost, then attempts
// at growing pauses and no "reopened" until it answers (it never does).
TEST_F(SerialRotator, a_silent_controller_is_retried_at_growing_pauses) {
  ControllerOnPty controller({"--silent-after", "3"});
  ASSERT_FALSE(controller.path().empty());
  Child live(live_program(args(controller, {"--min-el", "-5"})));
  ASSERT_TRUE(live.read_until("lost", 30s)) << live.err();
  live.read_for(30s);
  live.signal(SIGTERM);
  live.wait(30s);
  const std::string& err = live.err();
  std::size_t lost = 0;
  for (auto at = err.find(" lost: "); at != std::string::npos; at = err.find(" lost: ", at + 1)) ++lost;
  EXPECT_EQ(lost, 1u) << err;
  EXPECT_EQ(err.find("reopened"), std::string::npos) << err;
  EXPECT_NE(err.find("rotator lost before the end: not parked, not stopped"), std::string::npos) << err;

  // Hamlib asks up to four times for a reading, 0.45 s apart: a pause
  // longer than 0.7 s between two begins a new attempt. Before the silence
  // the updates come a second apart; from the reading that failed on, each
  // attempt comes further after the one before (pauses of 1, 2, 4, 8 s).
  const auto reads = controller.received("C2");
  std::vector<double> attempts;
  for (std::size_t i = 0; i < reads.size(); ++i) {
    if (i == 0 || reads[i].posix_s - reads[i - 1].posix_s > 0.7) attempts.push_back(reads[i].posix_s);
  }
  std::vector<double> gaps;
  for (std::size_t i = 1; i < attempts.size(); ++i) {
    const double gap = attempts[i] - attempts[i - 1];
    if (!gaps.empty() || gap > 2.0) gaps.push_back(gap);
  }
  ASSERT_GE(gaps.size(), 3u) << "attempts: " << attempts.size();
  for (std::size_t i = 1; i < gaps.size(); ++i) {
    EXPECT_GT(gaps[i], gaps[i - 1] + 0.5) << "pause " << i << " of " << gaps.size() << ": " << gaps[i] << " s after "
                                          << gaps[i - 1] << " s";
  }
}

}  // namespace
}  // namespace moontrack::e2e
